#!/usr/bin/env bash
# Runs mirte-render for real and reads its PNG files back with ImageMagick.
set -euo pipefail
render=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

check_size() {  # file, expected WxH
  local got
  got=$(identify -format '%wx%h' "$1")
  [ "$got" = "$2" ] || { echo "FAIL: $1 is $got, not $2"; exit 1; }
}

"$render" sheet "$out/sheet.png" && check_size "$out/sheet.png" 552x688
"$render" preview "$out/preview.png" && check_size "$out/preview.png" 64x64
"$render" frame "$out/frame.png" 320 200 0 20 7 3 && check_size "$out/frame.png" 320x200
# A screen scaled by 2 shows the frame of a screen of half its size, each pixel a 2 x 2 block (the last
# column cut where the width is odd).
for background in 0 1; do
  "$render" frame "$out/s2.png" 321 200 "$background" 20 7 3 2 && check_size "$out/s2.png" 321x200
  "$render" frame "$out/s1.png" 161 100 "$background" 20 7 3
  convert "$out/s1.png" -sample 200% -crop 321x200+0+0 +repage "$out/s1x2.png"
  differ=$(compare -metric AE "$out/s2.png" "$out/s1x2.png" null: 2>&1 | cut -d' ' -f1)
  [ "$differ" = 0 ] || { echo "FAIL: BkGround $background: the scale-2 frame differs in $differ pixels"; exit 1; }
done
# The preview's corner is black and its middle yellow.
[ "$(convert "$out/preview.png" -format '%[hex:p{0,0}]' info:)" = "000000" ] || { echo "FAIL: corner"; exit 1; }
[ "$(convert "$out/preview.png" -format '%[hex:p{32,12}]' info:)" = "FFFF00" ] || { echo "FAIL: body"; exit 1; }

# Refusals: bad arguments and an unwritable path.
for args in "" "frame $out/x.png 0 10 0 1 1 1" "frame $out/x.png 10 10 0 1 1 zero" "sheet" \
  "frame $out/x.png 10 10 0 1 1 1 0" "frame $out/x.png 10 10 0 1 1 1 9"; do
  if "$render" $args 2>/dev/null; then echo "FAIL: accepted '$args'"; exit 1; fi
done
if "$render" sheet "$out/missing/dir.png" 2>/dev/null; then echo "FAIL: wrote into a missing folder"; exit 1; fi
echo "render tool ok"
