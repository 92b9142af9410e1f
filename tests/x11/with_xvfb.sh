#!/usr/bin/env bash
# Runs a command against a private Xvfb: picks a free display number, listens on no TCP port,
# exports DISPLAY, and always stops the server afterwards. Usage: with_xvfb.sh [-s WxH] command...
# MIRTE_XVFB_ARGS adds server options (for example "-extension MIT-SHM").
set -u
size=1024x768
if [ "${1:-}" = "-s" ]; then size=$2; shift 2; fi

for n in $(seq 90 250); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  # shellcheck disable=SC2086 # the options are words on purpose
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset ${MIRTE_XVFB_ARGS:-} >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    if xdpyinfo -display ":$n" >/dev/null 2>&1; then break; fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$xvfb_pid" 2>/dev/null && xdpyinfo -display ":$n" >/dev/null 2>&1; then
    export DISPLAY=":$n"
    trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
    "$@"
    exit $?
  fi
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
done
echo "with_xvfb: no free display" >&2
exit 1
