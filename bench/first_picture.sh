#!/usr/bin/env bash
# The time from start to the first picture on screen, of the saver (star sky, 15 chicks) and of a floor
# program that maps a black full-screen window and puts one 64 x 64 image at its centre, side by side in
# one run: for each backend and size one server is started first (Xvfb with a black root; headless sway
# as the Wayland cases start it, with its protocol log), and the floor and the saver alternate on it.
# Prints every run, then the medians and the ratio saver / floor. Given a second build folder (the saver
# as it was, say), its saver runs too, in the same rounds, and gets its own ratio to the same floor.
#   X11: watched through the screen's damage (mirte-first-watch-x11): "first", the first damage after
#     which the screen's centre is not black; "whole", the answer to the round trip that follows the last
#     damage before the screen rests 60 ms, when the server had drawn all of it (the saver's picture is
#     sent in many requests; at Speed 170 the second frame comes later).
#   Wayland: read from the compositor's protocol log (mirte-first-watch-wayland): "commit", the first
#     commit that brings a buffer, which is a whole frame; "shown", the first frame callback answered
#     after it, once sway has drawn the output with it. Goal: shown within one 60 Hz refresh (16.7 ms)
#     of the process start at 1920x1080, two (33 ms) at 3840x2160.
# Usage: bench/first_picture.sh [-n RUNS] [-s SIZE[,SIZE...]] [-b x11|wayland|both] [BUILD_DIR [BEFORE_DIR]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--inner" ]; then
  # One server's runs: BACKEND RUNS BUILD CONFIG SIZE [BEFORE]. Prints "floor|mirte|before NAME VALUE"
  # lines.
  backend=$2 runs=$3 build=$4 config=$5 size=$6 before=${7:-}
  for ((i = 1; i <= runs; i++)); do
    # The two savers take turns at following the floor, so that neither gains by its place. (One build
    # in both places still differs by about 0.15 ms at 3840x2160 over 31 rounds, either way: noise.)
    order="mirte ${before:+before}"
    [ -n "$before" ] && [ $((i % 2)) = 0 ] && order="before mirte"
    for who in floor $order; do
      case $who in
        floor) command=("$build/mirte-first-floor-$backend") ;;
        mirte) command=("$build/mirte" /s) ;;
        before) command=("$before/mirte" /s) ;;
      esac
      if [ "$backend" = x11 ]; then
        out=$(XDG_CONFIG_HOME=$config "$build/mirte-first-watch-x11" 60 "${command[@]}")
      else
        out=$(XDG_CONFIG_HOME=$config "$build/mirte-first-watch-wayland" "$MIRTE_SERVER_LOG" "${command[@]}")
      fi
      echo "$out" | sed "s/^/$who /"
      # The server settles from the last program's end (sway takes its surface down and draws again).
      sleep 0.5
    done
  done
  exit 0
fi

runs=7 sizes=1920x1080,3840x2160 backends=both
while getopts n:s:b: option; do
  case $option in
    n) runs=$OPTARG ;;
    s) sizes=$OPTARG ;;
    b) backends=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "${1:-$here/../build}" && pwd)
before=""
if [ $# -ge 2 ]; then
  before=$(cd "$2" && pwd)
  [ -x "$before/mirte" ] || { echo "first_picture: $before/mirte not built" >&2; exit 1; }
fi
[ "$backends" = both ] && backends="x11 wayland"
for program in mirte mirte-first-floor-x11 mirte-first-watch-x11 mirte-first-floor-wayland mirte-first-watch-wayland; do
  [ -x "$build/$program" ] || { echo "first_picture: $build/$program not built" >&2; exit 1; }
done

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/mirte"
printf '[MIRTE03]\r\nSpeed=170\r\nNumber=15\r\nBkGround=0\r\n' >"$config/mirte/MIRTE03.INI"
chmod -R a+rX "$config"  # the Wayland runs are another user's when run as root

# The median of the values on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for backend in $backends; do
  for size in ${sizes//,/ }; do
    echo "== $backend $size: $runs runs each, floor and saver alternating"
    if [ "$backend" = x11 ]; then
      lines=$(MIRTE_XVFB_ARGS=-br "$here/../tests/x11/with_xvfb.sh" -s "$size" \
        bash "$here/first_picture.sh" --inner x11 "$runs" "$build" "$config" "$size" "$before")
      figures="first_picture_ms whole_picture_ms"
    else
      lines=$(MIRTE_SWAY_PROTOCOL_LOG=1 "$here/../tests/wayland/with_sway.sh" -s "$size" \
        bash "$here/first_picture.sh" --inner wayland "$runs" "$build" "$config" "$size" "$before")
      figures="first_commit_ms first_shown_ms"
    fi
    for figure in $figures; do
      floor=$(echo "$lines" | awk -v f="$figure" '$1 == "floor" && $2 == f { print $3 }')
      floor_median=$(echo "$floor" | median)
      echo "$figure floor: $(echo $floor)"
      for who in mirte ${before:+before}; do
        saver=$(echo "$lines" | awk -v w="$who" -v f="$figure" '$1 == w && $2 == f { print $3 }')
        saver_median=$(echo "$saver" | median)
        echo "$figure $who: $(echo $saver)"
        awk -v b="$backend" -v s="$size" -v f="$figure" -v w="$who" -v a="$floor_median" -v m="$saver_median" \
          'BEGIN { printf "%s %s %s median: floor %.2f, %s %.2f, %s / floor %.2f\n", b, s, f, a, w, m, w, m / a }'
        if [ "$backend" = wayland ] && [ "$figure" = first_shown_ms ]; then
          awk -v s="$size" -v w="$who" -v m="$saver_median" 'BEGIN {
            goal = (s == "1920x1080") ? 16.7 : (s == "3840x2160") ? 33 : 0
            if (goal > 0) printf "wayland %s first whole picture shown, %s: %.2f ms (goal <= %.1f ms: %s)\n", s, w, m, goal, (m <= goal) ? "met" : "missed" }'
        fi
      done
    done
  done
done
