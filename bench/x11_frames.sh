#!/usr/bin/env bash
# The real saver watched through a private Xvfb (mirte-x11-watch): the time from its start to the first
# frame on screen, the whole frames shown per second after it, and its peak memory (its whole cost, with
# the server's, is bench/x11_cost.sh's). Star sky, 15
# chicks. Goals at 3840x2160: first frame within 100 ms; at Speed 10, 100 frames a second. At 1920x1080:
# first frame within 35 ms.
# All runs share one server, started first, so that its own start is not in the figures; with several
# build folders the runs alternate between them (A B A B ...), which keeps a comparison fair on a machine
# whose load drifts. At the end, each build's medians over its runs (the lowest second too), and with
# several builds each figure as a ratio to the first build's, the reference.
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

# build_list: the build folders, separated by spaces (set on the call below).
run() {
  : "${build_list:?}"
  local config
  config=$(mktemp -d)
  mkdir -p "$config/mirte"
  printf '[MIRTE03]\r\nSpeed=%d\r\nNumber=15\r\nBkGround=0\r\n' "$speed" >"$config/mirte/MIRTE03.INI"
  local i build figures out
  figures=$(mktemp)
  trap 'rm -rf "$config" "$figures"' RETURN
  for ((i = 1; i <= runs; i++)); do
    for build in $build_list; do
      echo "x11_frames $size Speed $speed, $build, run $i:"
      out=$(XDG_CONFIG_HOME=$config "$watch" "$seconds" "$build/mirte" /s) || true
      echo "$out"
      echo "$out" | awk -v b="$build" '/^first_frame_ms/ { f = $2 } /^frames_per_second/ { m = $3; lo = $5 }
          /^cpu_percent/ { c = $2 } /^peak_mib/ { p = $2 } END { print b, f, m, lo, c, p }' >>"$figures"
    done
  done
  # Per build, in the order given: medians of the first frame, of the seconds' median and of the peak
  # memory, and the lowest second of all runs.
  awk -v order="$build_list" "$(cat "$here/median.awk")"'
    { f[$1] = f[$1] " " $2; m[$1] = m[$1] " " $3; c[$1] = c[$1] " " $5; p[$1] = p[$1] " " $6
      if (!($1 in lo) || $4 < lo[$1]) lo[$1] = $4 }
    END {
      n = split(order, b, " ")
      for (i = 1; i <= n; i++) {
        F[i] = median(f[b[i]]); M[i] = median(m[b[i]]); C[i] = median(c[b[i]]); P[i] = median(p[b[i]])
        printf "x11_frames summary %s: first frame %.1f ms, frames a second median %s (lowest second %s), peak %.1f MiB\n", b[i], F[i], M[i], lo[b[i]], P[i]
      }
      for (i = 2; i <= n; i++)
        printf "x11_frames ratio %s / %s: first frame %.2f, frames a second %.3f, peak %.2f\n", b[i], b[1], F[i] / F[1], M[i] / M[1], P[i] / P[1]
    }' "$figures"
}
export -f run
export size speed seconds runs watch here
build_list="${builds[*]}" "$here/../tests/x11/with_xvfb.sh" -s "$size" bash -c run
