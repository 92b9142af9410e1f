#!/usr/bin/env bash
# bench/x11_cpu.sh for several builds in turn (A B A B ...), so that each sees the load the other saw, then
# each build's median CPU and peak memory and, from the second build on, their ratios to the first
# build's (the reference): each round's ratio, and the median of them. 3840x2160 unless a size is given.
# Usage: bench/x11_cpu_compare.sh [-s WIDTHxHEIGHT] [-t SECONDS] [-n ROUNDS] BUILD_DIR BUILD_DIR...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
size=3840x2160 seconds=20 rounds=3
while getopts s:t:n: option; do
  case $option in
    s) size=$OPTARG ;;
    t) seconds=$OPTARG ;;
    n) rounds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || { echo "usage: x11_cpu_compare.sh [-s WxH] [-t SECONDS] [-n ROUNDS] BUILD_DIR BUILD_DIR..." >&2; exit 2; }
builds=()
for dir in "$@"; do
  builds+=("$(cd "$dir" && pwd)")
done
figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
for ((round = 1; round <= rounds; ++round)); do
  for build in "${builds[@]}"; do
    line=$("$here/x11_cpu.sh" "$build" "$seconds" "$size")
    echo "round $round $build: $line"
    # "... = P % of one core; peak memory M MiB"
    echo "$line" | sed -n "s|.* = \([0-9.]*\) % of one core; peak memory \([0-9.]*\) MiB|$round $build \1 \2|p" >>"$figures"
  done
done
awk -v order="${builds[*]}" "$(cat "$here/median.awk")"'
  { cpu[$1, $2] = $3; peak[$1, $2] = $4; rounds = $1 > rounds ? $1 : rounds }
  END {
    n = split(order, b, " ")
    for (i = 1; i <= n; i++) {
      c = p = r = q = ""
      for (k = 1; k <= rounds; k++) {
        c = c " " cpu[k, b[i]]; p = p " " peak[k, b[i]]
        if (i > 1) { r = r " " cpu[k, b[i]] / cpu[k, b[1]]; q = q " " peak[k, b[i]] / peak[k, b[1]] }
      }
      printf "x11_cpu_compare %s: median %.3f %% of one core, peak %.1f MiB\n", b[i], median(c), median(p)
      if (i > 1) printf "x11_cpu_compare ratio %s / %s: CPU %.2f, peak %.2f (medians of the rounds'\'' ratios)\n", b[i], b[1], median(r), median(q)
    }
  }' "$figures"
