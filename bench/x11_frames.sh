#!/usr/bin/env bash
# The real saver watched through a private Xvfb (mirte-x11-watch): the time from its start to the first
# frame on screen, the whole frames shown per second after it, its CPU use and peak memory. Star sky, 15
# chicks. Goals at 3840x2160: first frame within 100 ms; at Speed 10, 100 frames a second. At 1920x1080:
# first frame within 35 ms.
# All runs share one server, started first, so that its own start is not in the figures; with several
# build folders the runs alternate between them (A B A B ...), which keeps a comparison fair on a machine
# whose load drifts.
# Usage: bench/x11_frames.sh [-s WIDTHxHEIGHT] [-p SPEED] [-t SECONDS] [-n RUNS] [BUILD_DIR...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
size=3840x2160 speed=10 seconds=5 runs=1
while getopts s:p:t:n: option; do
  case $option in
    s) size=$OPTARG ;;
    p) speed=$OPTARG ;;
    t) seconds=$OPTARG ;;
    n) runs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- "$here/../build"
builds=()
for dir in "$@"; do
  dir=$(cd "$dir" && pwd)
  [ -x "$dir/mirte" ] || { echo "x11_frames: $dir/mirte not built" >&2; exit 1; }
  builds+=("$dir")
done
watch=$here/../build/mirte-x11-watch
[ -x "${builds[0]}/mirte-x11-watch" ] && watch=${builds[0]}/mirte-x11-watch
[ -x "$watch" ] || { echo "x11_frames: mirte-x11-watch not built" >&2; exit 1; }

run() {
  local config
  config=$(mktemp -d)
  trap 'rm -rf "$config"' RETURN
  mkdir -p "$config/mirte"
  printf '[MIRTE03]\r\nSpeed=%d\r\nNumber=15\r\nBkGround=0\r\n' "$speed" >"$config/mirte/MIRTE03.INI"
  local i build
  for ((i = 1; i <= runs; i++)); do
    for build in $builds; do
      echo "x11_frames $size Speed $speed, $build, run $i:"
      XDG_CONFIG_HOME=$config "$watch" "$seconds" "$build/mirte" /s
    done
  done
}
export -f run
export size speed seconds runs watch
builds="${builds[*]}" "$here/../tests/x11/with_xvfb.sh" -s "$size" bash -c run
