#!/usr/bin/env bash
# Frames a second the real saver hands a private headless sway (pixman renderer) at Speed 10 (a frame
# every 10 ms), star sky, 15 chicks: each commit is one frame, counted from libwayland's own log of the
# saver's requests (WAYLAND_DEBUG=client). The saver commits only once the compositor has taken the
# last commit, so commits are frames the compositor took. The output's refresh is set to R Hz (default 120), above the
# 100 frames asked for, so that the output does not set the figure. Prints the median of the frames in
# each whole second of SECONDS (default 10), after the first second.
# Usage: bench/wayland_frames.sh [-s WIDTHxHEIGHT] [-p SPEED] [-r HZ] [-t SECONDS] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--inside" ]; then
  shift
  build=$1 size=$2 speed=$3 refresh=$4 seconds=$5
  swaymsg -- output HEADLESS-1 mode --custom "${size}@${refresh}Hz" >/dev/null
  config=$(mktemp -d)
  log=$(mktemp)
  trap 'rm -rf "$config" "$log"' EXIT
  mkdir -p "$config/mirte"
  printf '[MIRTE03]\r\nSpeed=%d\r\nNumber=15\r\nBkGround=0\r\n' "$speed" >"$config/mirte/MIRTE03.INI"
  WAYLAND_DEBUG=client XDG_CONFIG_HOME=$config "$build/mirte" /s 2>"$log" &
  pid=$!
  sleep $((seconds + 2))
  kill -0 "$pid" 2>/dev/null || { echo "wayland_frames: the saver ended early: $(tail -3 "$log")" >&2; exit 1; }
  kill -TERM "$pid"
  wait "$pid" || true
  # Commits that attach a buffer, by their time (ms); seconds counted from the first.
  awk '/-> wl_surface@[0-9]*\.attach\(wl_buffer/ { attached = 1 }
       /-> wl_surface@[0-9]*\.commit\(\)/ && attached { t = $0; sub(/^\[ */, "", t); sub(/\].*/, "", t); print t; attached = 0 }' "$log" |
    awk -v seconds="$seconds" '
      NR == 1 { start = $1 }
      { s = int(($1 - start) / 1000); if (s >= 1 && s <= seconds) n[s]++ }
      END { for (s = 1; s <= seconds; ++s) print n[s] + 0 }' >"$log.counts"
  median=$(sort -n "$log.counts" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  echo "wayland_frames $size Speed $speed, output at $refresh Hz: frames each second: $(tr '\n' ' ' <"$log.counts"); median $median"
  rm -f "$log.counts"
  exit 0
fi
size=1920x1080 speed=10 refresh=120 seconds=10
while getopts s:p:r:t: option; do
  case $option in
    s) size=$OPTARG ;;
    p) speed=$OPTARG ;;
    r) refresh=$OPTARG ;;
    t) seconds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "${1:-$here/../build}" && pwd)
[ -x "$build/mirte" ] || { echo "wayland_frames: $build/mirte not built" >&2; exit 1; }
exec "$here/../tests/wayland/with_sway.sh" -s "$size" bash "$here/wayland_frames.sh" --inside "$build" "$size" "$speed" "$refresh" "$seconds"
