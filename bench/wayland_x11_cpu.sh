#!/usr/bin/env bash
# The saver's CPU on Wayland against X11 in the same run: bench/wayland_cpu.sh and bench/x11_cpu.sh
# (1920x1080, Speed 170, 15 chicks, star sky) started together, so that both see the same load, for
# several rounds. Prints each round's figures (CPU and peak memory) and the ratio Wayland / X11, then the median ratio
# (goal: at most 1.1). With several build folders the rounds go through them in turn (A B A B ...).
# Usage: bench/wayland_x11_cpu.sh [-t SECONDS] [-n ROUNDS] [BUILD_DIR...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=20 rounds=3
while getopts t:n: option; do
  case $option in
    t) seconds=$OPTARG ;;
    n) rounds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- "$here/../build"
builds=()
for dir in "$@"; do
  dir=$(cd "$dir" && pwd)
  [ -x "$dir/mirte" ] || { echo "wayland_x11_cpu: $dir/mirte not built" >&2; exit 1; }
  builds+=("$dir")
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The percentage of one core a script's line reports.
percent() {
  sed -n 's/.* = \([0-9.]*\) % of one core.*/\1/p' "$1"
}
# The peak memory it reports, in MiB.
peak() {
  sed -n 's/.*peak memory \([0-9.]*\) MiB.*/\1/p' "$1"
}

declare -A ratios
for ((round = 1; round <= rounds; ++round)); do
  for build in "${builds[@]}"; do
    "$here/x11_cpu.sh" "$build" "$seconds" >"$out/x11" 2>&1 &
    x11_pid=$!
    "$here/wayland_cpu.sh" "$build" "$seconds" >"$out/wayland" 2>&1 &
    wayland_pid=$!
    wait "$x11_pid" || { echo "wayland_x11_cpu: x11_cpu.sh failed: $(cat "$out/x11")" >&2; exit 1; }
    wait "$wayland_pid" || { echo "wayland_x11_cpu: wayland_cpu.sh failed: $(cat "$out/wayland")" >&2; exit 1; }
    x11=$(percent "$out/x11")
    wayland=$(percent "$out/wayland")
    [ -n "$x11" ] && [ -n "$wayland" ] || { echo "wayland_x11_cpu: no figures in: $(cat "$out/x11" "$out/wayland")" >&2; exit 1; }
    ratio=$(awk -v w="$wayland" -v x="$x11" 'BEGIN { printf "%.2f", (x > 0) ? w / x : 0 }')
    ratios[$build]+="$ratio "
    echo "round $round $build: X11 $x11 %, Wayland $wayland % of one core; Wayland / X11 = $ratio; peak memory X11 $(peak "$out/x11") MiB, Wayland $(peak "$out/wayland") MiB"
  done
done
for build in "${builds[@]}"; do
  # shellcheck disable=SC2086
  median=$(printf '%s\n' ${ratios[$build]} | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  echo "wayland_x11_cpu $build: median Wayland / X11 = $median over $rounds rounds (goal <= 1.1)"
done
