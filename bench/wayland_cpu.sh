#!/usr/bin/env bash
# CPU use of the real saver in a private headless sway (pixman renderer): 1920x1080, Speed 170,
# 15 chicks, star sky, 20 s, as bench/x11_cpu.sh measures it on Xvfb. Prints the saver's time on a CPU
# (the scheduler's count, in nanoseconds) as a percentage of one core, the compositor's over the same
# time, and the saver's peak resident memory (VmHWM: the wl_shm buffers count as far as the saver mapped
# them, as the shared image does on X11; a buffer only written through its file does not).
# Usage: bench/wayland_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != "--inside" ]; then
  build=$(cd "${1:-$here/../build}" && pwd)
  [ -x "$build/mirte" ] || { echo "wayland_cpu: $build/mirte not built" >&2; exit 1; }
  exec "$here/../tests/wayland/with_sway.sh" -s 1920x1080 bash "$here/wayland_cpu.sh" --inside "$build" "${2:-20}"
fi
build=$2
seconds=$3

# Nanoseconds process $1 has been on a CPU so far: the first field of each thread's schedstat.
cpu_ns() {
  local total=0 run task
  for task in /proc/"$1"/task/*/schedstat; do
    read -r run _ <"$task"
    total=$((total + run))
  done
  echo "$total"
}

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/mirte"
printf '[MIRTE03]\r\nSpeed=170\r\nNumber=15\r\nBkGround=0\r\n' >"$config/mirte/MIRTE03.INI"
sway_before=$(cpu_ns "$MIRTE_SWAY_PID")
XDG_CONFIG_HOME=$config "$build/mirte" /s &
pid=$!
# Start-up (the star sky, the sprite sheet) counts too: measure from the process's start.
sleep "$seconds"
kill -0 "$pid" 2>/dev/null || { echo "wayland_cpu: the saver ended early" >&2; exit 1; }
used=$(cpu_ns "$pid")
sway_used=$(($(cpu_ns "$MIRTE_SWAY_PID") - sway_before))
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
kill -TERM "$pid"
wait "$pid" || true
awk -v used="$used" -v sway="$sway_used" -v s="$seconds" -v peak="$peak" 'BEGIN {
  printf "wayland_cpu: %.3f s of CPU in %d s = %.3f %% of one core (goal < 2 %%); sway (pixman): %.3f %%; peak memory %.1f MiB\n",
    used / 1e9, s, 100 * used / 1e9 / s, 100 * sway / 1e9 / s, peak / 1024 }'
