#!/usr/bin/env bash
# What a scaled X11 screen costs the real saver against the logical screen it shows: 3840x2160 with
# Xft.dpi 192 (scale 2) beside 1920x1080 with no Xft.dpi (scale 1), each on a private Xvfb, both running at
# the same time so the machine's load falls on both alike. Speed 170, 15 chicks, for each background.
# Prints each run's CPU (time on a core, from the scheduler's nanosecond count of every thread, as a
# percentage of one core; the clock-tick counts of /proc/PID/stat are too coarse for so small a load) and peak resident memory (VmHWM,
# which counts the shared frame image as far as the saver touched it), and the ratios scaled / logical.
# The scaled saver composes a sky or black at the logical size and the server enlarges it (XRender); with
# MIRTE_XVFB_ARGS="-extension RENDER" both servers lack XRender and it composes the full-size frame instead.
# Usage: bench/x11_scale.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${2:-20}
[ -x "$build/mirte" ] || { echo "x11_scale: $build/mirte not built" >&2; exit 1; }

# One saver on the current display: prints "CPU_NANOSECONDS PEAK_KIB" after $seconds.
run() {
  local config pid used peak
  config=$(mktemp -d)
  trap 'rm -rf "$config"' RETURN
  mkdir -p "$config/mirte"
  printf '[MIRTE03]\r\nSpeed=170\r\nNumber=15\r\nBkGround=%s\r\n' "$background" >"$config/mirte/MIRTE03.INI"
  if [ -n "$dpi" ]; then echo "Xft.dpi: $dpi" | xrdb -merge; fi
  XDG_CONFIG_HOME=$config "$build/mirte" /s &
  pid=$!
  # Start-up counts too: measured from the process's start.
  sleep "$seconds"
  kill -0 "$pid" 2>/dev/null || { echo "x11_scale: the saver ended early" >&2; exit 1; }
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  used=$(cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }')
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$used $peak"
}
export -f run
export build seconds

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-10s %26s %26s %10s %10s\n' background "1920x1080 s=1 (CPU %, MiB)" "3840x2160 s=2 (CPU %, MiB)" \
  "CPU ratio" "mem ratio"
for background in 0 1 2; do
  background=$background dpi='' "$here/../tests/x11/with_xvfb.sh" -s 1920x1080 bash -c run >"$out/logical" &
  logical=$!
  background=$background dpi=192 "$here/../tests/x11/with_xvfb.sh" -s 3840x2160 bash -c run >"$out/scaled" &
  scaled=$!
  wait "$logical" && wait "$scaled" || { echo "x11_scale: a run failed" >&2; exit 1; }
  read -r logical_ns logical_kib <"$out/logical"
  read -r scaled_ns scaled_kib <"$out/scaled"
  name=$(echo "star black desktop" | cut -d' ' -f$((background + 1)))
  awk -v n="$name" -v lt="$logical_ns" -v lk="$logical_kib" -v st="$scaled_ns" -v sk="$scaled_kib" \
    -v s="$seconds" 'BEGIN {
      printf "%-10s %16.3f %9.1f %16.3f %9.1f %10.2f %10.2f\n", n, 100 * lt / 1e9 / s, lk / 1024,
        100 * st / 1e9 / s, sk / 1024, st / lt, sk / lk }'
done
