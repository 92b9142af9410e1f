#!/usr/bin/env bash
# Writes docs/mirte.gif, the README's moving picture: the first frames of a saver run on a 480 x 270
# screen (star sky, 12 chicks), each drawn by the program's own code through mirte-render and put
# together by ImageMagick, shown at 100 ms a frame and looping.
#
#   tools/make_readme_gif.sh [BUILD_DIR]        (default build/, which must hold mirte-render)
set -euo pipefail
cd "$(dirname "$0")/.."
render=${1:-build}/mirte-render
frames=48
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in $(seq 1 "$frames"); do
  "$render" frame "$(printf '%s/f%03d.png' "$work" "$n")" 480 270 0 12 5 "$n"
done
convert -delay 10 -loop 0 "$work"/f*.png -layers OptimizePlus docs/mirte.gif
echo "docs/mirte.gif: $(stat -c %s docs/mirte.gif) bytes"
