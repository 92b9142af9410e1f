#!/usr/bin/env bash
# What the single-instance lookup costs every start among a desktop's windows: the wall time of the
# password request (/a), which looks for a running saver like every start and then ends, with N other
# top-level windows on the screen (mirte_x11_host's decoys: windows of another class, managed clients
# two frames deep, empty frames), for each N given.
# The saver of BUILD_DIR, and of BEFORE_DIR when given, alternate on one Xvfb (A B A B ...); prints
# every N's medians and, with BEFORE_DIR, the median of the pairs' ratios A / B.
# Usage: bench/x11_lookup.sh [-n RUNS] [-w N[,N...]] BUILD_DIR [BEFORE_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--inner" ]; then
  # Inside the server: RUNS WINDOWS BUILD [BEFORE]. Prints "N ms_a [ms_b]" lines.
  runs=$2 windows=$3 build=$4 before=${5:-}
  work=$(mktemp -d)
  pids=()
  trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
  IFS=, read -ra counts <<<"$windows"
  host=""
  for count in "${counts[@]}"; do
    [ -n "$host" ] && kill "$host" && wait "$host" 2>/dev/null || true
    MIRTE_HOST_DECOYS=$count "$build/mirte_x11_host" --framed Other >"$work/host.out" &
    host=$!
    pids+=("$host")
    # The host prints its window once it is mapped, after its decoys.
    until [ -s "$work/host.out" ]; do sleep 0.02; done
    : >"$work/host.out"
    for ((i = 1; i <= runs; i++)); do
      line=$count
      for saver in "$build" ${before:+"$before"}; do
        start=$EPOCHREALTIME
        "$saver/mirte" /a
        line="$line $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", (b - a) * 1000 }')"
      done
      echo "$line"
    done
  done
  exit 0
fi

runs=30 windows=0,30,150
while getopts n:w: option; do
  case $option in
    n) runs=$OPTARG ;;
    w) windows=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: x11_lookup.sh [-n RUNS] [-w N[,N...]] BUILD_DIR [BEFORE_DIR]" >&2; exit 2; }
build=$(cd "$1" && pwd)
before=${2:+$(cd "$2" && pwd)}
for program in "$build/mirte" "$build/mirte_x11_host" ${before:+"$before/mirte"}; do
  [ -x "$program" ] || { echo "x11_lookup: $program not built" >&2; exit 1; }
done
"$here/../tests/x11/with_xvfb.sh" -s 1280x720 bash "$0" --inner "$runs" "$windows" "$build" "$before" |
  awk -v before="$before" "$(cat "$here/median.awk")"'
    { order[$1] = 1; a[$1] = a[$1] " " $2; if (NF > 2) { b[$1] = b[$1] " " $3; r[$1] = r[$1] " " $2 / $3 } }
    END {
      for (n in order) {
        if (before != "")
          printf "%s other windows: /a %.2f ms, before %.2f ms, ratio %.3f (median of pairs)\n", n, median(a[n]), median(b[n]), median(r[n])
        else
          printf "%s other windows: /a %.2f ms\n", n, median(a[n])
      }
    }' | sort -n
