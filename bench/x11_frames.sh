#!/usr/bin/env bash
# The real saver watched through a private Xvfb (mirte-x11-watch): the time from its start to the first
# frame on screen, the whole frames shown per second after it, its CPU use and peak memory. Star sky, 15
# chicks. Goals at 3840x2160: first frame within 100 ms; at Speed 10, 100 frames a second. At 1920x1080:
# first frame within 35 ms.
# Usage: bench/x11_frames.sh [BUILD_DIR] [WIDTHxHEIGHT] [SPEED] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
size=${2:-3840x2160}
speed=${3:-10}
seconds=${4:-10}
watch=$here/../build/mirte-x11-watch
[ -x "$build/mirte-x11-watch" ] && watch=$build/mirte-x11-watch
[ -x "$build/mirte" ] || { echo "x11_frames: $build/mirte not built" >&2; exit 1; }
[ -x "$watch" ] || { echo "x11_frames: mirte-x11-watch not built" >&2; exit 1; }

run() {
  local config
  config=$(mktemp -d)
  trap 'rm -rf "$config"' RETURN
  mkdir -p "$config/mirte"
  printf '[MIRTE03]\r\nSpeed=%d\r\nNumber=15\r\nBkGround=0\r\n' "$speed" >"$config/mirte/MIRTE03.INI"
  echo "x11_frames $size Speed $speed:"
  XDG_CONFIG_HOME=$config "$watch" "$seconds" "$build/mirte" /s
}
export -f run
export build size speed seconds watch
"$here/../tests/x11/with_xvfb.sh" -s "$size" bash -c run
