#!/usr/bin/env bash
# The installed mirte inside the real saver hosts, run as an unprivileged user (xscreensaver refuses
# to run its programs as root) on the private Xvfb of with_xvfb.sh: host_cases.sh CASE BUILD.
. "$(dirname "$0")/../e2e/lib.sh"
build=$(cd "$2" && pwd)
host_pid=""

# Installs the build into the case's folder and sets up the user the hosts run as: root's tests drop
# to nobody; anyone else runs them as themselves.
prepare_hosts() {
  stage=$work/stage
  cmake --install "$build" --prefix "$stage" >"$work/install.log" 2>&1 || fail "cmake --install failed"
  home=$work/home
  mkdir -p "$home"
  # as_user COMMAND... runs it as that user; a background one keeps the host's own process id ($!).
  as_user=(env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin)
  if [ "$(id -u)" = 0 ]; then
    chown nobody:nogroup "$home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups -- "${as_user[@]}")
  fi
  # Whatever of ours is left (a failed case): the host, and the installed program's processes only.
  e2e_cleanup+=('[ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null' 'for pid in $(mirte_pids); do kill -9 "$pid" 2>/dev/null; done')
}
as_user() { "${as_user[@]}" "$@"; }

# Processes running the staged program (the hosts start it through the link or the module).
mirte_pids() { find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$stage/bin/mirte" 2>/dev/null | cut -d/ -f3; }
mirte_running() { [ -n "$(mirte_pids)" ]; }
no_mirte_running() { [ -z "$(mirte_pids)" ]; }

# A screenshot of the whole screen with the chicks' yellow, and a second one that differs (the sky moves).
chicks_moving_on_screen() {
  shot "$work/a.png"
  [ "$(count_colour "$work/a.png" FFFF00)" -gt 200 ] || return 1
  shot "$work/b.png"
  [ "$(count_colour "$work/b.png" FFFF00)" -gt 200 ] || return 1
  [ "$(differing "$work/a.png" "$work/b.png")" -gt 0 ]
}

case_xscreensaver() {
  prepare_hosts
  # xscreensaver's programs list gets the command the installed descriptor gives, with the
  # program where xscreensaver keeps its programs.
  xml=$stage/share/xscreensaver/config/mirte.xml
  command="$stage/libexec/xscreensaver/mirte $(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")"
  label=$(xmllint --xpath 'string(/screensaver/@_label)' "$xml")
  cat >"$home/.xscreensaver" <<EOT
mode: one
selected: 0
lock: False
splash: False
timeout: 0:30:00
fade: False
unfade: False
programs: "$label" $command \\n
EOT
  chown -R --reference="$home" "$home/.xscreensaver"
  "${as_user[@]}" xscreensaver --no-splash >"$work/xs.log" 2>&1 &
  host_pid=$!
  wait_until 20 "xscreensaver answering" as_user xscreensaver-command -version
  no_mirte_running || fail "mirte runs before the saver is activated"
  as_user xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate failed"
  wait_until 20 "mirte started by xscreensaver" mirte_running
  for pid in $(mirte_pids); do
    expect_eq "$(stat -c %U "/proc/$pid")" "$(id -un "$(stat -c %u "$home")")" "user mirte runs as"
    tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- '--root' || fail "mirte started without --root"
  done
  wait_until 20 "chicks on a moving sky" chicks_moving_on_screen
  as_user xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate failed"
  wait_until 20 "mirte gone after -deactivate" no_mirte_running
  kill -0 "$host_pid" 2>/dev/null || fail "xscreensaver ended: $(cat "$work/xs.log")"
  as_user xscreensaver-command -exit >/dev/null
  wait_exit "$host_pid" 20
  host_pid=""
}

case_xsecurelock() {
  prepare_hosts
  # The installed module as xsecurelock's saver: run once for the one monitor, with --root and the
  # window xsecurelock lends it, drawing chicks there. xsecurelock itself ends only when an
  # authentication module succeeds, which here would take PAM and a password; so the case sends the
  # module the SIGTERM xsecurelock sends it on unlock, then ends the locker with SIGKILL.
  "${as_user[@]}" XSECURELOCK_SAVER="$stage/libexec/xsecurelock/saver_mirte" XSECURELOCK_NO_COMPOSITE=1 \
    xsecurelock >"$work/xsl.log" 2>&1 &
  host_pid=$!
  wait_until 20 "mirte started by xsecurelock" mirte_running
  pids=$(mirte_pids)
  expect_eq "$(echo "$pids" | wc -w)" 1 "mirte processes for one monitor"
  tr '\0' ' ' <"/proc/$pids/cmdline" | grep -q -- '--root' || fail "mirte started without --root"
  tr '\0' '\n' <"/proc/$pids/environ" | grep -q '^XSCREENSAVER_WINDOW=' || fail "no XSCREENSAVER_WINDOW for mirte"
  wait_until 20 "chicks on a moving sky" chicks_moving_on_screen
  kill -0 "$host_pid" 2>/dev/null || fail "xsecurelock ended: $(cat "$work/xsl.log")"
  kill -TERM "$pids"
  ended() { ! kill -0 "$pids" 2>/dev/null; }
  wait_until 5 "mirte ending on SIGTERM" ended
  # The locker's own helpers (saver_multiplex, which may have started the module again) go with it.
  helpers=$(pgrep -P "$host_pid")
  kill -9 "$host_pid"
  wait "$host_pid" 2>/dev/null
  host_pid=""
  for pid in $helpers; do kill -TERM "$pid" 2>/dev/null; done
  for pid in $(mirte_pids); do kill -TERM "$pid"; done
  wait_until 10 "no mirte left" no_mirte_running
}


e2e_main "$1"
