#!/usr/bin/env bash
# CPU use of the real saver on a private Xvfb: 1920x1080, Speed 170, 15 chicks, star sky, 20 s.
# Prints user + system time of the process as a percentage of one core (goal: under 2 %).
# Usage: bench/x11_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${2:-20}
[ -x "$build/mirte" ] || { echo "x11_cpu: $build/mirte not built" >&2; exit 1; }

run() {
  local config
  config=$(mktemp -d)
  trap 'rm -rf "$config"' RETURN
  mkdir -p "$config/mirte"
  printf '[MIRTE03]\r\nSpeed=170\r\nNumber=15\r\nBkGround=0\r\n' >"$config/mirte/MIRTE03.INI"
  XDG_CONFIG_HOME=$config "$build/mirte" /s &
  local pid=$! ticks
  ticks=$(getconf CLK_TCK)
  # Start-up (the star sky, the sprite sheet) counts too: measure from the process's start.
  sleep "$seconds"
  kill -0 "$pid" 2>/dev/null || { echo "x11_cpu: the saver ended early" >&2; exit 1; }
  read -r -a stat <"/proc/$pid/stat"
  # Fields 14 and 15 (1-based) are user and system time in clock ticks; the name (field 2) has no
  # blanks here.
  local used=$((stat[13] + stat[14]))
  kill -TERM "$pid"
  wait "$pid" || true
  awk -v used="$used" -v ticks="$ticks" -v s="$seconds" \
    'BEGIN { printf "x11_cpu: %.2f s of CPU in %d s = %.2f %% of one core (goal < 2 %%)\n", used / ticks, s, 100 * used / ticks / s }'
}
export -f run
export build seconds
"$here/../tests/x11/with_xvfb.sh" -s 1920x1080 bash -c run
