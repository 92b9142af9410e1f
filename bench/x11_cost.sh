#!/usr/bin/env bash
# What the saver costs as the user pays it on X11: the saver plus its X server (Xvfb), CPU over the same
# seconds, side by side with a reference build in one run. For each screen (1920x1080; 3840x2160; 3840x2160
# with Xft.dpi 192, which the saver draws at scale 2) the builds take turns on a fresh server each, round
# after round, so that both meet the machine's load alike. Speed 170, 15 chicks, star sky.
# CPU is the scheduler's nanosecond count of every thread of both processes over the measured seconds, as a
# percentage of one core; memory is the saver's peak resident set (VmHWM, the shared frame image counted as
# far as it was touched). Prints every run, then per screen each build's medians and the ratio to the
# reference (the first build), and the scaled screen's ratio to the unscaled one.
# Usage: bench/x11_cost.sh [-t SECONDS] [-n ROUNDS] BUILD_DIR [REFERENCE_BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=15 rounds=3
while getopts t:n: option; do
  case $option in
    t) seconds=$OPTARG ;;
    n) rounds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
builds=("$@")
[ ${#builds[@]} -ge 1 ] || { echo "usage: $0 [-t SECONDS] [-n ROUNDS] BUILD_DIR [REFERENCE_BUILD_DIR]" >&2; exit 2; }
# The reference goes first in the tables, when there is one.
[ ${#builds[@]} -eq 2 ] && builds=("${builds[1]}" "${builds[0]}")
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

# Nanoseconds every thread of process $1 has run.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {print n + 0}'; }

# One run: prints "CPU_PERCENT PEAK_KIB" of build $1 on a WxH server ($2), with Xft.dpi $3 (0: none).
run_one() {
  local build=$1 size=$2 dpi=$3 server saver display start_ns end_ns peak
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  server=$!
  while [ ! -s "$work/display" ]; do sleep 0.05; done
  display=:$(cat "$work/display")
  : >"$work/display"
  [ "$dpi" = 0 ] || echo "Xft.dpi: $dpi" | DISPLAY=$display xrdb -merge
  HOME=$work XDG_CONFIG_HOME=$work DISPLAY=$display "$build/mirte" /s --speed 170 --count 15 --background star &
  saver=$!
  sleep 2  # the start is the first-picture bench's; this one measures the night
  start_ns=$(($(cpu_ns "$saver") + $(cpu_ns "$server")))
  sleep "$seconds"
  end_ns=$(($(cpu_ns "$saver") + $(cpu_ns "$server")))
  peak=$(awk '/VmHWM/ {print $2}' /proc/"$saver"/status)
  kill "$saver"
  wait "$saver" 2>/dev/null || true
  kill "$server"
  wait "$server" 2>/dev/null || true
  awk -v ns=$((end_ns - start_ns)) -v s="$seconds" -v p="$peak" 'BEGIN {printf "%.3f %d\n", ns / 1e7 / s, p}'
}

screens=("1920x1080 0" "3840x2160 0" "3840x2160 192")
for ((round = 1; round <= rounds; round++)); do
  for screen in "${screens[@]}"; do
    for i in "${!builds[@]}"; do
      read -r cpu peak < <(run_one "${builds[$i]}" $screen)
      echo "round $round ${screen// /@dpi} build $i cpu% $cpu peak_kib $peak" | tee -a "$work/runs"
    done
  done
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
echo
for i in "${!builds[@]}"; do echo "build $i: ${builds[$i]}"; done
for screen in "${screens[@]}"; do
  key=${screen// /@dpi}
  for i in "${!builds[@]}"; do
    cpu=$(awk -v k="$key" -v b="$i" '$3 == k && $5 == b {print $7}' "$work/runs" | median)
    peak=$(awk -v k="$key" -v b="$i" '$3 == k && $5 == b {print $9}' "$work/runs" | median)
    echo "$key build $i: cpu% (saver + Xvfb) $cpu, peak MiB $(awk -v p="$peak" 'BEGIN {printf "%.1f", p / 1024}')"
    echo "$key $i $cpu $peak" >>"$work/medians"
  done
done
if [ ${#builds[@]} -eq 2 ]; then
  awk '{cpu[$1 " " $2] = $3; peak[$1 " " $2] = $4; keys[$1] = 1}
       END {for (k in keys) printf "%s: cpu now / reference %.2f, peak now / reference %.2f\n", k,
            cpu[k " 1"] / cpu[k " 0"], peak[k " 1"] / peak[k " 0"]}' "$work/medians"
fi
awk '{cpu[$1 " " $2] = $3} END {for (b = 0; b < 2; b++) if ((("3840x2160@dpi0 " b) in cpu))
     printf "build %d: 3840x2160 scale 2 / scale 1 cpu %.2f\n", b, cpu["3840x2160@dpi192 " b] / cpu["3840x2160@dpi0 " b]}' "$work/medians"
