#!/usr/bin/env bash
# What the real saver costs on Wayland as the user pays it: the saver plus its compositor, a private
# headless sway (pixman renderer), Speed 170, 15 chicks, star sky, at 1920x1080 unless a size is given.
# CPU is the scheduler's nanosecond count of every thread of both over SECONDS (default 20) after a 2 s
# start (the start is bench/first_picture.sh's), as a percentage of one core; memory is the saver's peak
# resident set (VmHWM: the wl_shm buffers count as far as the saver touched them, as the shared image does
# on X11). Prints "wayland_cpu SIZE: saver + sway T % of one core (saver S %, sway C %); peak memory M MiB".
# Usage: bench/wayland_cpu.sh [BUILD_DIR] [SECONDS] [WIDTHxHEIGHT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != "--inside" ]; then
  build=$(cd "${1:-$here/../build}" && pwd)
  size=${3:-1920x1080}
  [ -x "$build/mirte" ] || { echo "wayland_cpu: $build/mirte not built" >&2; exit 1; }
  exec "$here/../tests/wayland/with_sway.sh" -s "$size" bash "$here/wayland_cpu.sh" --inside "$build" "${2:-20}" "$size"
fi
build=$2 seconds=$3 size=$4

# Nanoseconds every thread of process $1 has run.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {print n + 0}'; }

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config "$build/mirte" /s --speed 170 --count 15 --background star &
pid=$!
sleep 2
saver_before=$(cpu_ns "$pid") sway_before=$(cpu_ns "$MIRTE_SWAY_PID")
sleep "$seconds"
kill -0 "$pid" 2>/dev/null || { echo "wayland_cpu: the saver ended early" >&2; exit 1; }
saver=$(($(cpu_ns "$pid") - saver_before)) sway=$(($(cpu_ns "$MIRTE_SWAY_PID") - sway_before))
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
kill -TERM "$pid"
wait "$pid" || true
awk -v saver="$saver" -v sway="$sway" -v s="$seconds" -v peak="$peak" -v size="$size" 'BEGIN {
  printf "wayland_cpu %s: saver + sway %.3f %% of one core (saver %.3f %%, sway %.3f %%); peak memory %.1f MiB\n",
    size, (saver + sway) / 1e7 / s, saver / 1e7 / s, sway / 1e7 / s, peak / 1024 }'
