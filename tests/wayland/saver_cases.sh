#!/usr/bin/env bash
# End-to-end cases of the saver on Wayland, run inside with_sway.sh: saver_cases.sh CASE BUILD_DIR.
# Real input (wtype for keys, a virtual pointer device for the pointer) and real screenshots (grim);
# every step waits for what it causes: a picture, a new frame, a process's end.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x11/lib.sh"
case_name=$1
build=$2
mirte=$build/mirte
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  exec 7>&- 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Settings of our own, so the user's file is never read or written.
export XDG_CONFIG_HOME=$work/config
desktop=12AB34 # sway's background (with_sway.sh)

start_saver() {
  "$mirte" "$@" 2>"$work/saver.err" &
  saver_pid=$!
  pids+=("$saver_pid")
}

# A screenshot of every output.
shot() { grim -t ppm "$1" 2>/dev/null || fail "grim failed"; }

saver_alive() { kill -0 "$saver_pid" 2>/dev/null || fail "the saver ended: $(cat "$work/saver.err")"; }

# Takes shot $1 and is true when it shows chicks (the yellow of their bodies).
shows_chicks() {
  saver_alive
  shot "$1"
  [ "$(count_colour "$1" FFFF00)" -gt 200 ]
}

# Takes shot $1 and is true when it shows at least $2 pixels of the desktop's colour.
shows_desktop() {
  shot "$1"
  [ "$(count_colour "$1" "$desktop")" -ge "$2" ]
}

# Waits until the screen has shown $1 frames more than the picture in $work/last.ppm; the sky moves
# every frame, so each new frame is a new picture.
wait_frames() {
  local wanted=$1 seen=0 tries=0
  while [ "$seen" -lt "$wanted" ]; do
    saver_alive
    shot "$work/next.ppm"
    if ! cmp -s "$work/next.ppm" "$work/last.ppm"; then
      mv "$work/next.ppm" "$work/last.ppm"
      seen=$((seen + 1))
    fi
    tries=$((tries + 1))
    [ "$tries" -lt 2000 ] || fail "only $seen of $wanted frames showed"
  done
}

# The virtual pointer: started once, then fed commands; each waits for the compositor's "ok".
start_pointer() {
  mkfifo "$work/pointer.in"
  "$build/mirte_wl_pointer" <"$work/pointer.in" >"$work/pointer.out" 2>&1 &
  pids+=("$!")
  exec 7>"$work/pointer.in"
  wait_until 10 "the virtual pointer" grep -q '^ready' "$work/pointer.out"
}
pointer() {
  local before
  before=$(grep -c '^ok' "$work/pointer.out")
  echo "$1" >&7
  # Counted again on every try (an argument would be counted once, before the answer came).
  answered() { [ "$(grep -c '^ok' "$work/pointer.out")" -gt "$before" ]; }
  wait_until 10 "pointer command '$1'" answered
}

case "$case_name" in
  changed_areas)
    # Frames that name only their changed square: every square shows whichever buffer is on screen,
    # and the white that no change list names never does. A key ends the probe.
    "$build/mirte_wayland_probe" >"$work/probe.out" 2>&1 &
    saver_pid=$!
    pids+=("$saver_pid")
    wait_until 15 "the probe's frames" grep -q '^ready 640x480' "$work/probe.out"
    probe_picture() {
      shot "$1"
      [ "$(count_colour "$1" 00FF00)" -eq $((11 * 40 * 40)) ]
    }
    wait_until 10 "eleven green squares" probe_picture "$work/p.ppm"
    expect_eq "$(count_colour "$work/p.ppm" FFFFFF)" 0 "pixels copied outside the changed areas"
    expect_eq "$(count_colour "$work/p.ppm" FF0000)" $((640 * 480 - 11 * 40 * 40)) "red pixels"
    # Later shots catch the other buffer too.
    for n in 1 2 3 4 5 6; do
      shot "$work/q$n.ppm"
      expect_eq "$(count_colour "$work/q$n.ppm" 00FF00)" $((11 * 40 * 40)) "green pixels in shot $n"
      expect_eq "$(count_colour "$work/q$n.ppm" FFFFFF)" 0 "white pixels in shot $n"
    done
    wtype -s 300 -k a
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "probe exit code"
    # wtype sends keys through a keymap of its own, so the code itself says nothing here.
    grep -q '^key_down ' "$work/probe.out" || fail "no key: $(tr '\n' ' ' <"$work/probe.out")"
    ;;

  frames)
    # The saver covers the output with chicks over a moving sky; a key ends it with 0.
    settings 50 15 0
    start_saver /s
    wait_until 15 "chicks on screen" shows_chicks "$work/f.ppm"
    expect_eq "$(count_colour "$work/f.ppm" "$desktop")" 0 "desktop pixels beside the saver"
    [ "$(count_colour "$work/f.ppm" FFFFFF)" -gt 0 ] || fail "no white stars"
    [ "$(count_colour "$work/f.ppm" 999999)" -gt 0 ] || fail "no grey stars"
    cp "$work/f.ppm" "$work/last.ppm"
    wait_frames 1
    wtype -s 300 -k Return
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "exit code after a key"
    ;;

  movement)
    # Frames of 700 ms, so the movement that sets the reference surely falls in the first two ticks;
    # after the fifth frame a 2-pixel movement along one axis does not end the saver, a 60-pixel
    # diagonal one does.
    settings 700 5 0
    start_pointer
    pointer "move 300 200"
    start_saver /s
    wait_until 15 "chicks on screen" shows_chicks "$work/last.ppm"
    pointer "move 10 10"
    wait_frames 5
    pointer "move 2 0"
    wait_frames 2
    still_running "$saver_pid" "saver (a 2-pixel movement)"
    pointer "move 60 60"
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "exit code after a real movement"
    ;;

  first_enter)
    # A pointer that appears only after the fifth frame enters the saver's surface: no movement. Its
    # first real movement is.
    settings 300 5 0
    start_saver /s
    wait_until 15 "chicks on screen" shows_chicks "$work/last.ppm"
    wait_frames 5
    start_pointer
    wait_frames 2
    still_running "$saver_pid" "saver (the pointer's first enter)"
    pointer "move 60 60"
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "exit code after a real movement"
    ;;

  button)
    # A button ends it at once, like a key.
    settings 1000 5 1
    start_pointer
    start_saver /s
    wait_until 15 "chicks on screen" shows_chicks "$work/b.ppm"
    pointer "click 272"
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "exit code after a button"
    ;;

  backgrounds)
    # The desktop background is sway's background under the chicks; without grim it is black, and one
    # line on stderr says why.
    wait_until 15 "sway's background" shows_desktop "$work/d.ppm" 300000
    settings 50 15 2
    start_saver /s
    wait_until 15 "chicks on screen" shows_chicks "$work/s.ppm"
    covered=$((640 * 480 - $(count_colour "$work/s.ppm" "$desktop")))
    [ "$covered" -le $((15 * 32 * 32)) ] || fail "$covered pixels are not the desktop's colour"
    expect_eq "$(wc -c <"$work/saver.err")" 0 "stderr with grim"
    wtype -s 300 -k Return
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "exit code"
    mkdir "$work/empty"
    # This time the options ask for the desktop over a file that says star sky: a first argument that
    # is an option still means the saver on Wayland.
    settings 50 15 0
    PATH=$work/empty start_saver -count 15 -background desktop
    wait_until 15 "chicks on screen" shows_chicks "$work/n.ppm"
    expect_eq "$(count_colour "$work/n.ppm" "$desktop")" 0 "desktop pixels without grim"
    expect_eq "$(cat "$work/saver.err")" "Wayland: grim is not installed; the desktop background is black" "stderr without grim"
    wtype -s 300 -k Return
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "exit code"
    ;;

  swayidle)
    # swayidle starts the saver after an idle second; a key ends it and the desktop shows again.
    settings 50 15 0
    wait_until 15 "sway's background" shows_desktop "$work/d.ppm" 300000
    swayidle -w timeout 1 "$mirte" >"$work/swayidle.out" 2>&1 &
    idle_pid=$!
    pids+=("$idle_pid")
    saver_pid=$idle_pid
    wait_until 15 "the saver from swayidle" shows_chicks "$work/i.ppm"
    wtype -s 300 -k Return
    wait_until 10 "the desktop after a key" shows_desktop "$work/e.ppm" 300000
    ;;

  outputs)
    # An output that comes while the saver runs gets a surface of its own: no desktop left anywhere,
    # and one picture across both: the chicks, all on the first output when the second comes, are not
    # shown again on the second.
    settings 50 15 1
    start_saver /s
    wait_until 15 "chicks on screen" shows_chicks "$work/o.ppm"
    swaymsg create_output >/dev/null || fail "swaymsg create_output"
    # Right of the first output: the new one, which shows sway's grey, then its background, until
    # the saver's black covers it.
    covers_both() {
      shows_chicks "$1" || return 1
      local width height area
      width=$(identify -format %w "$1")
      height=$(identify -format %h "$1")
      [ "$width" -gt 640 ] || return 1
      area=$((width - 640))x$height+640+0
      [ "$(count_colour "$1" 3F3F3F "$area")" -eq 0 ] && [ "$(count_colour "$1" "$desktop")" -eq 0 ]
    }
    wait_until 15 "both outputs covered" covers_both "$work/o2.ppm"
    convert "$work/o2.ppm" -crop 640x480+0+0 +repage "$work/first.ppm"
    convert "$work/o2.ppm" -crop 640x480+640+0 +repage "$work/second.ppm"
    yellow=$(count_colour "$work/first.ppm" FFFF00)
    repeated=$(count_colour_in_both "$work/first.ppm" "$work/second.ppm" FFFF00)
    [ "$repeated" -lt $((yellow / 4)) ] || fail "the second output repeats $repeated of the first's $yellow yellow pixels"
    wtype -s 300 -k Return
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "exit code"
    ;;

  sigterm)
    # A host (swayidle's resume command, say) stops it with SIGTERM: exit 0, and the desktop is back.
    settings 50 15 0
    start_saver /s
    wait_until 15 "chicks on screen" shows_chicks "$work/t.ppm"
    kill -TERM "$saver_pid"
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "exit code after SIGTERM"
    wait_until 10 "the desktop after SIGTERM" shows_desktop "$work/u.ppm" 300000
    ;;

  second)
    # A running saver stops every other start on the same compositor, at once and with 0.
    settings 50 15 0
    start_saver /s
    wait_until 15 "chicks on screen" shows_chicks "$work/s.ppm"
    first_pid=$saver_pid
    start_saver /s
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "exit code of the second start"
    saver_pid=$first_pid
    still_running "$saver_pid" "first saver"
    wtype -s 300 -k Return
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "exit code after a key"
    ;;

  second_every_mode)
    # While a saver runs, every start on the same compositor ends at once with 0 and says nothing:
    # before its backend (X11 for the dialog, the preview and a host's window) or its options could
    # fail. Without an X display, then with XWayland's.
    settings 50 15 0
    start_saver /s
    wait_until 15 "chicks on screen" shows_chicks "$work/s.ppm"
    first_pid=$saver_pid
    refused_starts() {
      local args
      for args in /s "" /S /c /a "/p 123" "/p abc" /p -root "-window-id 0x123" "--window-id zz" "--count 80" \
                  "-count 0 -root" "/s --background" "--wayland /c" "--wayland"; do
        # shellcheck disable=SC2086 # the arguments are words on purpose
        "$mirte" $args >"$work/out" 2>"$work/err" &
        pid=$!
        pids+=("$pid")
        wait_exit "$pid" 10
        expect_eq "$exit_code" 0 "exit code of '$args' while a saver runs ($1)"
        expect_eq "$(cat "$work/out" "$work/err")" "" "output of '$args' while a saver runs ($1)"
      done
    }
    refused_starts "no DISPLAY"
    # XWayland as a client of this sway (rootless: sway draws none of its windows, which is all the
    # same here; a start that got through would be left waiting on its dialog or error box).
    mkfifo "$work/xwayland.fd"
    Xwayland -rootless -nolisten tcp -displayfd 3 3>"$work/xwayland.fd" >"$work/xwayland.log" 2>&1 &
    pids+=("$!")
    number=""
    read -r -t 30 number <"$work/xwayland.fd"
    [ -n "$number" ] || fail "Xwayland did not start: $(cat "$work/xwayland.log")"
    export DISPLAY=:$number
    xdpyinfo >/dev/null 2>&1 || fail "no X display on $DISPLAY"
    before=$(xwininfo -root -children | grep -c '^ *0x')
    refused_starts "XWayland's DISPLAY"
    expect_eq "$(xwininfo -root -children | grep -c '^ *0x')" "$before" "X windows after the refused starts"
    saver_pid=$first_pid
    still_running "$saver_pid" "first saver"
    wtype -s 300 -k Return
    wait_exit "$saver_pid" 10
    expect_eq "$exit_code" 0 "exit code after a key"
    ;;

  help_anywhere)
    # --help and --version first, among the others or last: the answer, and no surface; the saver a
    # command without them would start would still be running at the deadline.
    for args in "--help /s" "/s --help -count 3" "-root --help" "-count 3 --help" "--version -count 3" \
                "/s --version --count 3" "/s --version"; do
      # shellcheck disable=SC2086 # the arguments are words on purpose
      "$mirte" $args >"$work/out" 2>"$work/err" &
      pid=$!
      pids+=("$pid")
      wait_exit "$pid" 10
      expect_eq "$exit_code" 0 "exit code of '$args'"
      expect_eq "$(cat "$work/err")" "" "stderr of '$args'"
      case $args in
        *--version*) expect_eq "$(cat "$work/out")" "mirte 1.2" "stdout of '$args'" ;;
        *) grep -q '^  --help          this text$' "$work/out" || fail "stdout of '$args': $(cat "$work/out")" ;;
      esac
    done
    wait_until 15 "the whole desktop after the questions" shows_desktop "$work/h.ppm" $((640 * 480))
    ;;

  x11_only)
    # Without X11 the dialog, the preview and a host's window say they need it; --wayland is no mode.
    for args in "/c" "/p 123" "-window-id 0x123" "--root" "--wayland /c"; do
      # shellcheck disable=SC2086 # the arguments are words on purpose
      "$mirte" $args 2>"$work/err"
      code=$?
      expect_eq "$code" 1 "exit code of '$args'"
      expect_eq "$(wc -l <"$work/err")" 1 "stderr lines of '$args'"
      grep -q 'need X11' "$work/err" || fail "message of '$args': $(cat "$work/err")"
    done
    "$mirte" --wayland /a
    expect_eq "$?" 0 "exit code of '--wayland /a'"
    WAYLAND_DISPLAY=no-such-compositor "$mirte" /s 2>"$work/err"
    expect_eq "$?" 1 "exit code without a compositor"
    expect_eq "$(cat "$work/err")" "mirte: Wayland: cannot connect to the compositor no-such-compositor: No such file or directory" "message without a compositor"
    ;;

  *)
    fail "unknown case $case_name"
    ;;
esac
