#!/usr/bin/env bash
# Runs a Windows program under Wine, in a prefix of the build's own that is made on first use:
#   wine_run.sh PREFIX PROGRAM [ARGS...]   runs the program; its exit code is the program's
#   wine_run.sh PREFIX --start             makes the prefix if needed and keeps its wineserver and
#                                          services up while programs follow within 30 s, so they
#                                          start warm
#   wine_run.sh PREFIX --stop              ends that wineserver and every program left in the prefix
# Console programs (the unit tests) need no display under Wine. A program that opens windows takes the
# caller's DISPLAY: start it as `tests/x11/with_xvfb.sh wine_run.sh PREFIX PROGRAM ...`.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: wine_run.sh PREFIX PROGRAM [ARGS...] | PREFIX --start | PREFIX --stop" >&2
  exit 2
fi
prefix=$(realpath -m "$1")  # Wine takes only an absolute prefix
shift
# No debug chatter, no offer to install Mono or Gecko, no menu entries written into the host's desktop.
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Makes the prefix once. A lock keeps parallel first uses from making it twice; the marker is written
# only when wineboot finished and the server saved the registry, so an interrupted set-up is redone.
ensure_prefix() {
  [ -f "$prefix/.mirte-ready" ] && return 0
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/.mirte-ready" ]; then
    echo "wine_run: making the Wine prefix $prefix" >&2
    env -u DISPLAY wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.mirte-ready"
  fi
  flock -u 9
  exec 9>&-
}

case $1 in
  --start)
    ensure_prefix
    # The server and the prefix's own services (started by the first program) outlive this step, so
    # they get no output of ours to hold open: a caller reading it would wait for them to end.
    wineserver -p30 </dev/null >/dev/null 2>&1
    env -u DISPLAY wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  --stop)
    if [ -d "$prefix" ]; then wineserver -k </dev/null >/dev/null 2>&1 || true; fi
    ;;
  *)
    ensure_prefix
    # Wine may start helper processes that inherit the program's output and outlive it; the output
    # goes through files, handed on once the program has ended, so the caller never waits for them.
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
    status=0
    wine "$@" >"$out/stdout" 2>"$out/stderr" || status=$?
    cat "$out/stdout"
    cat "$out/stderr" >&2
    exit "$status"
    ;;
esac
