#!/usr/bin/env bash
# Runs a command inside a private headless sway and stops sway afterwards. sway refuses to run as
# root, so as root everything runs as MIRTE_TEST_USER (default nobody) through setpriv. Exports
# WAYLAND_DISPLAY, SWAYSOCK and MIRTE_SWAY_PID and unsets DISPLAY; sway's background is #12AB34
# (swaybg) and its one output is W x H. Usage: with_sway.sh [-s WxH] command...
set -u
size=640x480
if [ "${1:-}" = "-s" ]; then size=$2; shift 2; fi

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
    ${MIRTE_SWAY_PROTOCOL_LOG:+MIRTE_SWAY_PROTOCOL_LOG=1} bash "$0" -s "$size" "$@"
  code=$?
  rm -rf "$home"
  exit "$code"
fi

unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
home=$(mktemp -d)
export XDG_RUNTIME_DIR=$home/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
cat >"$home/sway.conf" <<CONF
xwayland disable
output * bg #12AB34 solid_color
output HEADLESS-1 resolution $size position 0 0
CONF
# MIRTE_SWAY_DEBUG=1 makes sway's log a debug log; MIRTE_SWAY_PROTOCOL_LOG=1 adds every request and event
# of every client, timed (libwayland's WAYLAND_DEBUG=server; bench/first_picture.sh reads it).
env ${MIRTE_SWAY_PROTOCOL_LOG:+WAYLAND_DEBUG=server} WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway ${MIRTE_SWAY_DEBUG:+-d} -c "$home/sway.conf" >"$home/sway.log" 2>&1 &
sway_pid=$!
# sway may lose a SIGTERM that comes early in its start-up: SIGKILL after a grace period.
stop_sway() {
  kill "$sway_pid" 2>/dev/null
  # (Away from our output, so nothing waiting for it waits for the sleep.)
  (sleep 5 && kill -9 "$sway_pid") </dev/null >/dev/null 2>&1 &
  local killer=$!
  wait "$sway_pid" 2>/dev/null
  kill "$killer" 2>/dev/null
  rm -rf "$home"
}
trap stop_sway EXIT
# sway's socket appears once it accepts clients.
socket="" ipc=""
for _ in $(seq 1 400); do
  for f in "$XDG_RUNTIME_DIR"/wayland-* "$XDG_RUNTIME_DIR"/sway-ipc.*.sock; do
    [ -S "$f" ] || continue
    case ${f##*/} in
      wayland-*) socket=${f##*/} ;;
      sway-ipc.*) ipc=$f ;;
    esac
  done
  [ -n "$socket" ] && [ -n "$ipc" ] && break
  kill -0 "$sway_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$socket" ] || [ -z "$ipc" ]; then
  echo "with_sway: sway did not start" >&2
  cat "$home/sway.log" >&2
  exit 1
fi
export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc MIRTE_SWAY_PID=$sway_pid
# A failing case shows sway's log (tests/e2e/lib.sh).
export MIRTE_SERVER_LOG=$home/sway.log
# Its main loop runs once it answers on its IPC socket.
for _ in $(seq 1 200); do
  swaymsg -t get_version >/dev/null 2>&1 && break
  sleep 0.05
done
"$@"
