#!/usr/bin/env bash
# CPU use and peak memory of the real saver on a private Xvfb: Speed 170, 15 chicks, star sky, 20 s, at
# 1920x1080 unless a size is given. Prints user + system time of the process as a percentage of one core
# (goals: under 2 % at 1920x1080, 1.2 % at 3840x2160), and its peak resident memory (VmHWM, which counts the
# shared frame image as far as the saver touched it; goals: 20 MiB at 1920x1080, 48 MiB at 3840x2160).
# Usage: bench/x11_cpu.sh [BUILD_DIR] [SECONDS] [WIDTHxHEIGHT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${2:-20}
size=${3:-1920x1080}
[ -x "$build/mirte" ] || { echo "x11_cpu: $build/mirte not built" >&2; exit 1; }

run() {
  local config
  config=$(mktemp -d)
  trap 'rm -rf "$config"' RETURN
  mkdir -p "$config/mirte"
  printf '[MIRTE03]\r\nSpeed=170\r\nNumber=15\r\nBkGround=0\r\n' >"$config/mirte/MIRTE03.INI"
  XDG_CONFIG_HOME=$config "$build/mirte" /s &
  local pid=$! peak used=0 run task
  # Start-up (the star sky, the sprite sheet) counts too: measure from the process's start.
  sleep "$seconds"
  kill -0 "$pid" 2>/dev/null || { echo "x11_cpu: the saver ended early" >&2; exit 1; }
  # The first field of each thread's schedstat: nanoseconds on a CPU.
  for task in /proc/"$pid"/task/*/schedstat; do
    read -r run _ <"$task"
    used=$((used + run))
  done
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid" || true
  awk -v used="$used" -v s="$seconds" -v peak="$peak" -v size="$size" \
    'BEGIN { printf "x11_cpu %s: %.3f s of CPU in %d s = %.3f %% of one core; peak memory %.1f MiB\n", size, used / 1e9, s, 100 * used / 1e9 / s, peak / 1024 }'
}
export -f run
export build seconds size
"$here/../tests/x11/with_xvfb.sh" -s "$size" bash -c run
