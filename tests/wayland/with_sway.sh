#!/usr/bin/env bash
# Runs a command inside a private headless sway and stops sway afterwards. sway refuses to run as
# root, so as root everything runs as MIRTE_TEST_USER (default nobody) through setpriv. Exports
# WAYLAND_DISPLAY, SWAYSOCK and MIRTE_SWAY_PID and unsets DISPLAY; sway's background is #12AB34
# (swaybg) and its one output is W x H.
# With -n the sway the command talks to runs nested, on sway's Wayland backend inside a headless sway
# (exported as MIRTE_OUTER_SWAYSOCK), so that its outputs are windows that can be unplugged and hidden:
# wlroots' headless outputs can be neither disabled nor powered off. Its first output is WL-1.
# Usage: with_sway.sh [-s WxH] [-n] command...
set -u
size=640x480 nested=""
while [ $# -gt 0 ]; do
  case $1 in
    -s) size=$2; shift 2 ;;
    -n) nested=-n; shift ;;
    *) break ;;
  esac
done

if [ "$(id -u)" -eq 0 ]; then
  user=${MIRTE_TEST_USER:-nobody}
  # The checkout and the build must be readable by that user (as for the dialog's read-only case).
  if ! setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups test -r "$0"; then
    echo "with_sway: $user cannot read $0; put the checkout where other users can read it" >&2
    exit 1
  fi
  home=$(mktemp -d)
  chown "$user" "$home"
  setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
    env -i PATH="$PATH" HOME="$home" LANG=C.UTF-8 ${MIRTE_SWAY_DEBUG:+MIRTE_SWAY_DEBUG=1} \
    ${MIRTE_SWAY_PROTOCOL_LOG:+MIRTE_SWAY_PROTOCOL_LOG=1} bash "$0" -s "$size" $nested "$@"
  code=$?
  rm -rf "$home"
  exit "$code"
fi

unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
home=$(mktemp -d)
export XDG_RUNTIME_DIR=$home/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
sway_pids=()
# sway may lose a SIGTERM that comes early in its start-up: SIGKILL after a grace period. The last
# started goes first.
stop_sway() {
  local i pid killer
  for ((i = ${#sway_pids[@]} - 1; i >= 0; i--)); do
    pid=${sway_pids[i]}
    kill "$pid" 2>/dev/null
    # (Away from our output, so nothing waiting for it waits for the sleep.)
    (sleep 5 && kill -9 "$pid") </dev/null >/dev/null 2>&1 &
    killer=$!
    wait "$pid" 2>/dev/null
    kill "$killer" 2>/dev/null
  done
  rm -rf "$home"
}
trap stop_sway EXIT

# Starts sway with config $1, its log in $2, and the environment assignments that follow; sets
# sway_pid, socket (its Wayland display) and ipc (its IPC socket) once it accepts clients.
start_sway() {
  local config=$1 log=$2 f before
  shift 2
  before=$(ls "$XDG_RUNTIME_DIR")
  # MIRTE_SWAY_DEBUG=1 makes sway's log a debug log.
  env "$@" sway ${MIRTE_SWAY_DEBUG:+-d} -c "$config" >"$log" 2>&1 &
  sway_pid=$!
  sway_pids+=("$sway_pid")
  socket="" ipc=""
  for _ in $(seq 1 400); do
    for f in "$XDG_RUNTIME_DIR"/wayland-* "$XDG_RUNTIME_DIR/sway-ipc.$(id -u).$sway_pid.sock"; do
      [ -S "$f" ] || continue
      case ${f##*/} in
        wayland-*) grep -qxF "${f##*/}" <<<"$before" || socket=${f##*/} ;;
        sway-ipc.*) ipc=$f ;;
      esac
    done
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    kill -0 "$sway_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$socket" ] || [ -z "$ipc" ]; then
    echo "with_sway: sway did not start" >&2
    cat "$log" >&2
    exit 1
  fi
  # Its main loop runs once it answers on its IPC socket.
  for _ in $(seq 1 200); do
    SWAYSOCK=$ipc swaymsg -t get_version >/dev/null 2>&1 && break
    sleep 0.05
  done
}

# MIRTE_SWAY_PROTOCOL_LOG=1 adds every request and event of every client of the sway the command talks
# to, timed (libwayland's WAYLAND_DEBUG=server; bench/first_picture.sh reads it).
protocol_log=${MIRTE_SWAY_PROTOCOL_LOG:+WAYLAND_DEBUG=server}
if [ -z "$nested" ]; then
  cat >"$home/sway.conf" <<CONF
xwayland disable
output * bg #12AB34 solid_color
output HEADLESS-1 resolution $size position 0 0
CONF
  start_sway "$home/sway.conf" "$home/sway.log" $protocol_log WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman
else
  # The outer sway shows each output of the inner one as a floating window of the output's size, on a
  # screen large enough for a few of them.
  cat >"$home/outer.conf" <<CONF
xwayland disable
output HEADLESS-1 resolution 3840x2160 position 0 0
for_window [app_id="wlroots"] floating enable, border none
CONF
  start_sway "$home/outer.conf" "$home/outer.log" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman
  export MIRTE_OUTER_SWAYSOCK=$ipc
  cat >"$home/sway.conf" <<CONF
xwayland disable
output * bg #12AB34 solid_color
output WL-1 resolution $size position 0 0
CONF
  start_sway "$home/sway.conf" "$home/sway.log" $protocol_log WAYLAND_DISPLAY="$socket" WLR_BACKENDS=wayland \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
fi
export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc MIRTE_SWAY_PID=$sway_pid
# A failing case shows sway's log (tests/e2e/lib.sh).
export MIRTE_SERVER_LOG=$home/sway.log
"$@"
