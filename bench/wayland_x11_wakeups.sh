#!/usr/bin/env bash
# How often the saver wakes on Wayland against X11: the real saver (1920x1080, Speed 170, 15 chicks, star
# sky) in a private headless sway and a private Xvfb at once, its context switches (/proc/PID/status)
# counted from 5 s after its start for 10 s, when only frames are made. Each frame's own timer is one
# wake-up; what else wakes it comes from the display server. With several build folders the rounds go
# through them in turn (A B A B ...).
# Usage: bench/wayland_x11_wakeups.sh [-n ROUNDS] [BUILD_DIR...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--inside" ]; then
  build=$2
  config=$(mktemp -d)
  trap 'rm -rf "$config"' EXIT
  mkdir -p "$config/mirte"
  printf '[MIRTE03]\r\nSpeed=170\r\nNumber=15\r\nBkGround=0\r\n' >"$config/mirte/MIRTE03.INI"
  XDG_CONFIG_HOME=$config "$build/mirte" /s &
  pid=$!
  switches() { awk '/^voluntary_ctxt_switches:/ { v = $2 } /^nonvoluntary_ctxt_switches:/ { n = $2 } END { print v, n }' "/proc/$pid/status"; }
  sleep 5
  read -r voluntary involuntary < <(switches)
  sleep 10
  kill -0 "$pid" 2>/dev/null || { echo "wakeups: the saver ended early" >&2; exit 1; }
  read -r voluntary_after involuntary_after < <(switches)
  kill -TERM "$pid"
  wait "$pid" || true
  echo "switches $((voluntary_after - voluntary)) voluntary, $((involuntary_after - involuntary)) involuntary in 10 s"
  exit 0
fi
rounds=3
while getopts n: option; do
  case $option in
    n) rounds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- "$here/../build"
builds=()
for dir in "$@"; do
  dir=$(cd "$dir" && pwd)
  [ -x "$dir/mirte" ] || { echo "wayland_x11_wakeups: $dir/mirte not built" >&2; exit 1; }
  builds+=("$dir")
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((round = 1; round <= rounds; ++round)); do
  for build in "${builds[@]}"; do
    "$here/../tests/x11/with_xvfb.sh" -s 1920x1080 bash "$here/wayland_x11_wakeups.sh" --inside "$build" >"$out/x11" 2>&1 &
    x11_pid=$!
    "$here/../tests/wayland/with_sway.sh" -s 1920x1080 bash "$here/wayland_x11_wakeups.sh" --inside "$build" >"$out/wayland" 2>&1 &
    wayland_pid=$!
    wait "$x11_pid" || { echo "wayland_x11_wakeups: X11 failed: $(cat "$out/x11")" >&2; exit 1; }
    wait "$wayland_pid" || { echo "wayland_x11_wakeups: Wayland failed: $(cat "$out/wayland")" >&2; exit 1; }
    echo "round $round $build: X11 $(sed -n 's/^switches //p' "$out/x11"); Wayland $(sed -n 's/^switches //p' "$out/wayland")"
  done
done
