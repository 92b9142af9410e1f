#!/usr/bin/env bash
# Runs a command against a private Xvfb: the server picks a free display number itself, listens on
# no TCP port; exports DISPLAY, and always stops the server afterwards. Usage: with_xvfb.sh [-s WxH] command...
# MIRTE_XVFB_ARGS adds server options (for example "-extension MIT-SHM"); MIRTE_XVFB_SIZE, when set,
# is the screen's size whatever -s says (for one case among others of a script).
set -u
size=1024x768
if [ "${1:-}" = "-s" ]; then size=$2; shift 2; fi
size=${MIRTE_XVFB_SIZE:-$size}

# The server writes its display number to a pipe once it accepts clients (-displayfd). Picking a
# number ourselves raced with tests starting at the same moment: two of them could end up on one
# server and see each other's windows.
dir=$(mktemp -d)
mkfifo "$dir/display"
# shellcheck disable=SC2086 # the options are words on purpose
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset ${MIRTE_XVFB_ARGS:-} 3>"$dir/display" \
  >"$dir/server.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$dir"' EXIT
number=""
read -r -t 60 number <"$dir/display"
case $number in
  '' | *[!0-9]*)
    echo "with_xvfb: Xvfb did not start" >&2
    cat "$dir/server.log" >&2
    exit 1
    ;;
esac
export DISPLAY=":$number"
# A failing case shows the server's log (tests/e2e/lib.sh).
export MIRTE_SERVER_LOG=$dir/server.log
# The X11 cases run on this server even from a Wayland session, where the saver would go to Wayland.
unset WAYLAND_DISPLAY
"$@"
