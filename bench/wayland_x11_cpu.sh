#!/usr/bin/env bash
# What the saver costs on Wayland against X11, as the user pays it: the saver plus its compositor
# (bench/wayland_cpu.sh: headless sway, pixman renderer) beside the saver plus its X server (a private
# Xvfb), over the same seconds: both are started together so that they meet the same load. Speed 170,
# 15 chicks, star sky, at each size (1920x1080 and 3840x2160 by default), round after round; with several
# build folders the rounds go through them in turn (A B A B ...). CPU is the scheduler's nanosecond count
# of every thread of the saver and its server over SECONDS after a 2 s start, as a percentage of one core;
# memory is the saver's peak resident set. Prints every round, then for each size and build the median
# ratio Wayland / X11 (goal: at most 1.1) and the medians of both.
# Usage: bench/wayland_x11_cpu.sh [-t SECONDS] [-n ROUNDS] [-s SIZE[,SIZE...]] [BUILD_DIR...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=20 rounds=3 sizes=1920x1080,3840x2160
while getopts t:n:s: option; do
  case $option in
    t) seconds=$OPTARG ;;
    n) rounds=$OPTARG ;;
    s) sizes=$OPTARG ;;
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
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$out"' EXIT

# Nanoseconds every thread of process $1 has run.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {print n + 0}'; }

# The saver of build $1 on a private Xvfb of size $2: prints "x11_cpu SIZE: saver + Xvfb T % of one core
# (saver S %, Xvfb C %); peak memory M MiB", as bench/wayland_cpu.sh does.
x11_run() {
  local build=$1 size=$2 fifo=$out/display server saver display saver_before server_before saver_ns server_ns peak
  mkfifo "$fifo"
  # The server writes its display number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  server=$!
  read -r display <"$fifo"
  rm "$fifo"
  mkdir -p "$out/x11-config"
  XDG_CONFIG_HOME=$out/x11-config DISPLAY=:$display "$build/mirte" /s --speed 170 --count 15 --background star &
  saver=$!
  sleep 2
  saver_before=$(cpu_ns "$saver") server_before=$(cpu_ns "$server")
  sleep "$seconds"
  kill -0 "$saver" 2>/dev/null || { echo "wayland_x11_cpu: the X11 saver ended early" >&2; kill "$server"; return 1; }
  saver_ns=$(($(cpu_ns "$saver") - saver_before)) server_ns=$(($(cpu_ns "$server") - server_before))
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$saver/status")
  kill "$saver"
  wait "$saver" 2>/dev/null || true
  kill "$server"
  wait "$server" 2>/dev/null || true
  awk -v saver="$saver_ns" -v server="$server_ns" -v s="$seconds" -v peak="$peak" -v size="$size" 'BEGIN {
    printf "x11_cpu %s: saver + Xvfb %.3f %% of one core (saver %.3f %%, Xvfb %.3f %%); peak memory %.1f MiB\n",
      size, (saver + server) / 1e7 / s, saver / 1e7 / s, server / 1e7 / s, peak / 1024 }'
}

# The whole figure of a line of either, and its peak memory.
whole() { sed -n 's/.*: saver + [A-Za-z]* \([0-9.]*\) % of one core.*/\1/p' "$1"; }
peak() { sed -n 's/.*peak memory \([0-9.]*\) MiB.*/\1/p' "$1"; }

for ((round = 1; round <= rounds; ++round)); do
  for size in ${sizes//,/ }; do
    for i in "${!builds[@]}"; do
      build=${builds[$i]}
      x11_run "$build" "$size" >"$out/x11" 2>&1 &
      x11_pid=$!
      "$here/wayland_cpu.sh" "$build" "$seconds" "$size" >"$out/wayland" 2>&1 &
      wayland_pid=$!
      wait "$x11_pid" || { echo "wayland_x11_cpu: the X11 run failed: $(cat "$out/x11")" >&2; exit 1; }
      wait "$wayland_pid" || { echo "wayland_x11_cpu: wayland_cpu.sh failed: $(cat "$out/wayland")" >&2; exit 1; }
      x11=$(whole "$out/x11") wayland=$(whole "$out/wayland")
      [ -n "$x11" ] && [ -n "$wayland" ] || { echo "wayland_x11_cpu: no figures in: $(cat "$out/x11" "$out/wayland")" >&2; exit 1; }
      ratio=$(awk -v w="$wayland" -v x="$x11" 'BEGIN { printf "%.2f", (x > 0) ? w / x : 0 }')
      echo "$size $i $ratio $x11 $wayland $(peak "$out/x11") $(peak "$out/wayland")" >>"$out/rounds"
      echo "round $round $size build $i: $(cat "$out/x11"); $(cat "$out/wayland"); Wayland / X11 = $ratio"
    done
  done
done
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for i in "${!builds[@]}"; do
  for size in ${sizes//,/ }; do
    column() { awk -v s="$size" -v b="$i" -v c="$1" '$1 == s && $2 == b { print $c }' "$out/rounds" | median; }
    echo "wayland_x11_cpu $size build $i (${builds[$i]}): median Wayland / X11 = $(column 3) (goal <= 1.1);" \
      "medians: X11 (saver + Xvfb) $(column 4) %, Wayland (saver + sway) $(column 5) % of one core;" \
      "peak memory X11 $(column 6) MiB, Wayland $(column 7) MiB; $rounds rounds of $seconds s"
  done
done
