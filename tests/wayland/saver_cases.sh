#!/usr/bin/env bash
# End-to-end cases of the saver on Wayland, run inside with_sway.sh: saver_cases.sh CASE BUILD_DIR.
# Real input (wtype for keys, a virtual pointer device for the pointer) and real screenshots (grim);
# every step waits for what it causes: a picture, a new frame, a process's end.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
build=$2
mirte=$build/mirte

case_changed_areas() {
  # Frames composed in the compositor's buffers, each naming only its changed square: every square
  # shows whichever buffer is on screen, and the pixels handed out for each frame always hold the frame
  # their age names. A key ends the probe.
  "$build/mirte_wayland_probe" >"$work/probe.out" 2>&1 &
  saver_pid=$!
  pids+=("$saver_pid")
  wait_until 15 "the probe's frames" grep -q '^ready 640x480' "$work/probe.out"
  probe_picture() {
    shot "$1"
    [ "$(count_colour "$1" 00FF00)" -eq $((11 * 40 * 40)) ]
  }
  wait_until 10 "eleven green squares" probe_picture "$work/p.ppm"
  expect_eq "$(count_colour "$work/p.ppm" FF0000)" $((640 * 480 - 11 * 40 * 40)) "red pixels"
  # Later shots catch the other buffer too.
  for n in 1 2 3 4 5 6; do
    shot "$work/q$n.ppm"
    expect_eq "$(count_colour "$work/q$n.ppm" 00FF00)" $((11 * 40 * 40)) "green pixels in shot $n"
  done
  wtype -s 300 -k a
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "probe exit code"
  if grep -q '^stale' "$work/probe.out"; then fail "a frame's pixels lagged: $(grep '^stale' "$work/probe.out" | head -3)"; fi
  # wtype sends keys through a keymap of its own, so the code itself says nothing here.
  grep -q '^key_down ' "$work/probe.out" || fail "no key: $(tr '\n' ' ' <"$work/probe.out")"
}

# The compositor, stopped for a while, lets no buffer go: the probe (in mode $1) keeps composing frames
# in whatever buffer it is handed, trusting its age. Once the compositor runs again, a buffer it held
# for several frames comes back and is brought up to date by its age.
held_buffers() {
  spawn probe "$build/mirte_wayland_probe" "$1"
  saver_pid=$spawned_pid
  wait_line 15 "$work/probe.out" 'ready 640x480' "$saver_pid"
  kill -STOP "$MIRTE_SWAY_PID"
  e2e_cleanup+=("kill -CONT $MIRTE_SWAY_PID")
  frames_before=$(grep -c '^frame ' "$work/probe.out")
  step "sway stopped after $frames_before frames"
  frames_after() { [ "$(grep -c '^frame ' "$work/probe.out")" -ge $((frames_before + $1)) ]; }
  wait_until 20 "ten frames composed while sway is stopped" frames_after 10
  # The probe first, so that it counts ages from before the compositor lets anything go.
  kill -USR1 "$saver_pid"
  frames_before=$(grep -c '^frame ' "$work/probe.out")
  wait_until 10 "a frame after SIGUSR1" frames_after 1
  kill -CONT "$MIRTE_SWAY_PID"
  step "sway running again"
  wait_line 40 "$work/probe.out" settled "$saver_pid"
  oldest=$(sed -n 's/^oldest //p' "$work/probe.out")
  [ "${oldest:-0}" -ge 3 ] || fail "no buffer held for several frames came back (oldest age ${oldest:-none}); the last frames: $(grep '^frame' "$work/probe.out" | tail -12 | tr '\n' ' ')"
}

case_held_buffers() {
  # Squares: every frame's pixels held exactly the frame their age names (else "stale"), and the screen
  # ends on the exact picture.
  held_buffers held
  probe_picture() {
    shot "$1"
    [ "$(count_colour "$1" 00FF00)" -eq $((11 * 40 * 40)) ] && [ "$(count_colour "$1" 0000FF)" -eq 0 ]
  }
  wait_until 10 "eleven green squares" probe_picture "$work/p.ppm"
  expect_eq "$(count_colour "$work/p.ppm" FF0000)" $((640 * 480 - 11 * 40 * 40)) "red pixels"
  wtype -s 300 -k a
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "probe exit code"
  if grep -q '^stale' "$work/probe.out"; then fail "a frame's pixels were not those of its age: $(grep '^stale' "$work/probe.out" | head -3)"; fi
}

case_held_buffers_scene() {
  # The saver's scene: every frame composed in a buffer by its age equals the frame composed in a bitmap
  # of its own, one frame old each time.
  held_buffers scene
  wtype -s 300 -k a
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "probe exit code"
  if grep -q '^differs' "$work/probe.out"; then fail "a frame composed by its age differs: $(grep '^differs' "$work/probe.out" | head -3)"; fi
}

case_frames() {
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
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code after a key"
}

case_movement() {
  # The movement that sets the reference must fall in the first two frames, and it can only be made
  # once the first frame shows: frames of 2.5 s leave 5 s for that screenshot and the pointer's round
  # trip, which took up to 2.5 s on a loaded machine (700 ms frames failed then). After the fifth frame
  # a 2-pixel movement along one axis does not end the saver, a 60-pixel diagonal one does.
  settings 2500 5 0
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
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code after a real movement"
}

case_first_enter() {
  # A pointer that appears only after the fifth frame (a device plugged in) enters the saver's surface:
  # no movement. Its first real movement is.
  settings 300 5 0
  start_saver /s
  wait_until 15 "chicks on screen" shows_chicks "$work/last.ppm"
  wait_frames 5
  start_pointer
  wait_frames 2
  still_running "$saver_pid" "saver (the pointer's first enter)"
  pointer "move 60 60"
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code after a real movement"
}

case_button() {
  # A button ends it at once, like a key.
  settings 1000 5 1
  start_pointer
  start_saver /s
  wait_until 15 "chicks on screen" shows_chicks "$work/b.ppm"
  pointer "click 272"
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code after a button"
}

case_backgrounds() {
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
  wait_exit "$saver_pid"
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
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code"
}

case_swayidle() {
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
}

case_swayidle_other_timeouts() {
  # The README's swayidle line (no -w): while the saver runs, a later timeout still fires, and
  # resume follows the key that ends the saver.
  settings 50 15 0
  wait_until 15 "sway's background" shows_desktop "$work/d.ppm" 300000
  swayidle timeout 1 "$mirte" resume "touch $work/resumed" timeout 3 "touch $work/second" \
    >"$work/swayidle.out" 2>&1 &
  pids+=("$!")
  # The program's processes with this case's settings folder: other cases run the same program
  # beside this one.
  saver_pids() {
    local pid
    for pid in $(find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$(readlink -f "$mirte")" 2>/dev/null | cut -d/ -f3); do
      tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "XDG_CONFIG_HOME=$XDG_CONFIG_HOME" && echo "$pid"
    done
  }
  saver_started() { saver_pid=$(saver_pids | head -1); [ -n "$saver_pid" ]; }
  wait_until 15 "the saver from swayidle" saver_started
  # swayidle's children are not ours: whichever is left at the end goes too.
  e2e_cleanup+=('for p in $(saver_pids); do kill "$p"; done')
  wait_until 15 "chicks on screen" shows_chicks "$work/i.ppm"
  wait_until 15 "the second timeout" test -e "$work/second"
  saver_alive
  shows_chicks "$work/s.ppm" || fail "no chicks after the second timeout"
  wtype -s 300 -k Return
  wait_until 10 "the desktop after a key" shows_desktop "$work/e.ppm" 300000
  # That saver ends; idle again, swayidle may soon start another, so no "no saver at all" here.
  saver_ended() { ! saver_pids | grep -qx "$saver_pid"; }
  wait_until 10 "the saver's end" saver_ended
  wait_until 10 "resume" test -e "$work/resumed"
}

case_scaled_output() {
  # An output at scale 2: the saver's buffers are of scale 2, so the 640 x 480 output shows 64-pixel
  # chicks in whole 2 x 2 blocks (a buffer of scale 1 would be enlarged by the compositor, blurred).
  # The output's scale going back to 1 while the saver runs gives 32-pixel chicks. One chick: a flock's
  # chicks can fly overlapped for many frames, and two overlapping make one blob.
  swaymsg "output HEADLESS-1 scale 2" >/dev/null || fail "swaymsg output scale"
  settings 50 1 1
  start_saver /s
  wait_until 15 "a chick 64 pixels tall (the last blobs' sizes: sizes.txt)" chicks_sized "$work/s.ppm" 1 68 40
  expect_eq "$(identify -format %wx%h "$work/s.ppm")" 640x480 "screenshot size"
  whole_2x2_blocks "$work/s.ppm" || fail "pixels outside whole 2 x 2 blocks: $(differing "$work/s.ppm" "$work/s.ppm.blocks.png")"
  swaymsg "output HEADLESS-1 scale 1" >/dev/null || fail "swaymsg output scale 1"
  wait_until 15 "a chick 32 pixels tall after the scale change" chicks_sized "$work/t.ppm" 1 36 24
  wtype -s 300 -k Return
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code"
}

case_outputs() {
  # An output that comes while the saver runs gets a surface of its own: no desktop left anywhere,
  # and one picture across both: the chicks, all on the first output when the second comes, are not
  # shown again on the second.
  settings 50 15 1
  start_saver /s
  wait_until 15 "chicks on screen" shows_chicks "$work/o.ppm"
  swaymsg create_output >/dev/null || fail "swaymsg create_output"
  # Right of the first output: the new one, which shows sway's grey, then its background, until
  # the saver's black covers it.
  # sway 1.7 can leave the new output showing its background with only the areas the saver has
  # changed since drawn over it (chicks in black squares on green), for as long as one cares to look,
  # though the saver's surface there holds a whole frame, committed with the whole surface damaged
  # (seen under load, 1 run in about 7, with WAYLAND_DEBUG). Setting the output's background again,
  # to the same colour, makes sway draw all of the output from what the surfaces hold, and the
  # saver's black and chicks then cover it: so that, and no more, is done when the picture looks so.
  covers_both() {
    shows_chicks "$1" || return 1
    local width height area
    width=$(identify -format %w "$1")
    height=$(identify -format %h "$1")
    [ "$width" -gt 640 ] || return 1
    area=$((width - 640))x$height+640+0
    [ "$(count_colour "$1" 3F3F3F "$area")" -eq 0 ] && [ "$(count_colour "$1" "$desktop")" -eq 0 ] && return 0
    if [ "$(count_colour "$1" FFFF00 "$area")" -gt 0 ] && [ "$(count_colour "$1" "$desktop" "$area")" -gt 0 ]; then
      step "sway left its background under the saver's new surface: the output's background set again"
      cp "$1" "$work/stale-output.ppm"
      swaymsg "output HEADLESS-2 bg #$desktop solid_color" >/dev/null
    fi
    return 1
  }
  wait_until 20 "both outputs covered" covers_both "$work/o2.ppm"
  convert "$work/o2.ppm" -crop 640x480+0+0 +repage "$work/first.ppm"
  convert "$work/o2.ppm" -crop 640x480+640+0 +repage "$work/second.ppm"
  yellow=$(count_colour "$work/first.ppm" FFFF00)
  repeated=$(count_colour_in_both "$work/first.ppm" "$work/second.ppm" FFFF00)
  [ "$repeated" -lt $((yellow / 4)) ] || fail "the second output repeats $repeated of the first's $yellow yellow pixels"
  wtype -s 300 -k Return
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code"
}

case_sigterm() {
  # A host (swayidle's resume command, say) stops it with SIGTERM: exit 0, and the desktop is back.
  settings 50 15 0
  start_saver /s
  wait_until 15 "chicks on screen" shows_chicks "$work/t.ppm"
  kill -TERM "$saver_pid"
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code after SIGTERM"
  wait_until 10 "the desktop after SIGTERM" shows_desktop "$work/u.ppm" 300000
}

case_second() {
  # A running saver stops every other start on the same compositor, at once and with 0.
  settings 50 15 0
  start_saver /s
  wait_until 15 "chicks on screen" shows_chicks "$work/s.ppm"
  first_pid=$saver_pid
  start_saver /s
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code of the second start"
  saver_pid=$first_pid
  still_running "$saver_pid" "first saver"
  wtype -s 300 -k Return
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code after a key"
}

case_second_every_mode() {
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
      wait_exit "$pid"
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
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code after a key"
}

case_help_anywhere() {
  # --help and --version first, among the others or last: the answer, and no surface; the saver a
  # command without them would start would still be running at the deadline.
  for args in "--help /s" "/s --help -count 3" "-root --help" "-count 3 --help" "--version -count 3" \
              "/s --version --count 3" "/s --version"; do
    # shellcheck disable=SC2086 # the arguments are words on purpose
    "$mirte" $args >"$work/out" 2>"$work/err" &
    pid=$!
    pids+=("$pid")
    wait_exit "$pid"
    expect_eq "$exit_code" 0 "exit code of '$args'"
    expect_eq "$(cat "$work/err")" "" "stderr of '$args'"
    case $args in
      *--version*) expect_eq "$(cat "$work/out")" "mirte 1.2" "stdout of '$args'" ;;
      *) grep -q '^  --help          this text$' "$work/out" || fail "stdout of '$args': $(cat "$work/out")" ;;
    esac
  done
  wait_until 15 "the whole desktop after the questions" shows_desktop "$work/h.ppm" $((640 * 480))
}

case_x11_only() {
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
}

case_grim_refused() {
  # A grim (first on PATH) that hangs (its child in a session of its own, too), floods, or writes a
  # picture the saver must not take (a whole one with more after it among them): each
  # time the saver starts black with one line on stderr saying why, everything the fake started
  # is gone (killed and reaped: kill -0 finds a zombie too) by the time the chicks show, and a key
  # ends it. Sizes are checked against the 640 x 480 output before any pixel is read.
  mkdir "$work/fake"
  convert -size 641x480 xc:#8040C0 -depth 8 "ppm:$work/wide.ppm"
  convert -size 640x480 xc:#8040C0 -depth 8 "ppm:$work/right.ppm"
  while IFS='|' read -r name body message; do
    printf '#!/bin/sh\n%s\n' "$body" >"$work/fake/grim"
    chmod +x "$work/fake/grim"
    : >"$work/grim.pids"
    settings 50 15 2
    PATH=$work/fake:$PATH start_saver /s
    wait_until 15 "chicks on screen ($name)" shows_chicks "$work/$name.ppm"
    expect_eq "$(count_colour "$work/$name.ppm" "$desktop")" 0 "desktop pixels ($name)"
    expect_eq "$(count_colour "$work/$name.ppm" 8040C0)" 0 "pixels of the refused picture ($name)"
    expect_eq "$(cat "$work/saver.err")" "Wayland: grim $message; the desktop background is black" "stderr ($name)"
    [ -s "$work/grim.pids" ] || fail "the fake grim did not run ($name)"
    while read -r pid; do
      ! kill -0 "$pid" 2>/dev/null || fail "process $pid that grim started is still there ($name): $(ps -o pid,stat,args -p "$pid")"
    done <"$work/grim.pids"
    wtype -s 300 -k Return
    wait_exit "$saver_pid"
    expect_eq "$exit_code" 0 "exit code ($name)"
  done <<CASES
hangs|sleep 1000 & echo \$! >>"$work/grim.pids"; echo \$\$ >>"$work/grim.pids"; exec sleep 1000|did not finish within 3 s
hangs_child_in_own_session|setsid sleep 1000 & echo \$! >>"$work/grim.pids"; echo \$\$ >>"$work/grim.pids"; exec sleep 1000|did not finish within 3 s
stray_bytes|echo \$\$ >>"$work/grim.pids"; cat "$work/right.ppm" /dev/zero|wrote bytes past its 640 x 480 picture
floods|echo \$\$ >>"$work/grim.pids"; exec cat /dev/zero|wrote not a binary PPM picture
huge_header|echo \$\$ >>"$work/grim.pids"; printf 'P6\\n16384 16384\\n255\\n'; exec cat /dev/zero|wrote a picture of 16384 x 16384 pixels, larger than the outputs' 640 x 480
one_column_wider|echo \$\$ >>"$work/grim.pids"; exec cat "$work/wide.ppm"|wrote a picture of 641 x 480 pixels, larger than the outputs' 640 x 480
cut_short|echo \$\$ >>"$work/grim.pids"; head -c 5000 "$work/right.ppm"|wrote a PPM picture cut short
CASES
}

case_grim_leaves_child() {
  # A grim that writes its picture and exits, leaving a child that holds the pipe (and its stderr)
  # open for ever, in its process group or in a session of its own whose parent has gone: the picture
  # is taken from what came before the exit, and the child is ended and reaped.
  mkdir "$work/fake"
  convert -size 640x480 xc:#8040C0 -depth 8 "ppm:$work/right.ppm"
  while IFS='|' read -r name start_child; do
    cat >"$work/fake/grim" <<FAKE
#!/bin/sh
$start_child
cat "$work/right.ppm"
FAKE
    chmod +x "$work/fake/grim"
    : >"$work/grim.pids"
    settings 50 15 2
    PATH=$work/fake:$PATH start_saver /s
    wait_until 15 "chicks on screen ($name)" shows_chicks "$work/$name.ppm"
    covered=$((640 * 480 - $(count_colour "$work/$name.ppm" 8040C0)))
    [ "$covered" -le $((15 * 32 * 32)) ] || fail "$covered pixels are not the fake grim's colour ($name)"
    expect_eq "$(wc -c <"$work/saver.err")" 0 "stderr ($name)"
    child=$(cat "$work/grim.pids")
    [ -n "$child" ] || fail "the fake grim started no child ($name)"
    ! kill -0 "$child" 2>/dev/null || fail "grim's child $child is still there ($name): $(ps -o pid,sid,stat,args -p "$child")"
    wtype -s 300 -k Return
    wait_exit "$saver_pid"
    expect_eq "$exit_code" 0 "exit code ($name)"
  done <<CASES
child|sleep 1000 & echo \$! >"$work/grim.pids"
orphan_in_own_session|setsid sh -c 'sleep 1000 & echo \$! >"$work/grim.pids"'
CASES
}

case_grim_floods_stderr() {
  # A grim that writes 20 MB on stderr before its picture: the first 4 KiB reach the saver's stderr,
  # ended on a line, and one line says how much more was dropped; the picture is taken all the same.
  mkdir "$work/fake"
  convert -size 640x480 xc:#8040C0 -depth 8 "ppm:$work/right.ppm"
  cat >"$work/fake/grim" <<FAKE
#!/bin/sh
head -c 20000000 /dev/zero | tr '\\0' e >&2
cat "$work/right.ppm"
FAKE
  chmod +x "$work/fake/grim"
  settings 50 15 2
  PATH=$work/fake:$PATH start_saver /s
  wait_until 15 "chicks on screen" shows_chicks "$work/c.ppm"
  covered=$((640 * 480 - $(count_colour "$work/c.ppm" 8040C0)))
  [ "$covered" -le $((15 * 32 * 32)) ] || fail "$covered pixels are not the fake grim's colour"
  expected="$(head -c 4096 /dev/zero | tr '\0' e)
Wayland: grim wrote 19995904 more bytes on stderr, dropped"
  [ "$(cat "$work/saver.err")" = "$expected" ] ||
    fail "stderr: $(wc -c <"$work/saver.err") bytes, ending: $(tail -c 200 "$work/saver.err")"
  wtype -s 300 -k Return
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code"
}

case_grim_sigterm() {
  # SIGTERM while grim hangs ends the saver there and then: exit 0, no line about grim's time (the
  # wait did not run out), and grim and its child are gone with it.
  mkdir "$work/fake"
  cat >"$work/fake/grim" <<FAKE
#!/bin/sh
sleep 1000 &
echo \$! >>"$work/grim.pids"
echo \$\$ >>"$work/grim.pids"
exec sleep 1000
FAKE
  chmod +x "$work/fake/grim"
  settings 50 15 2
  PATH=$work/fake:$PATH start_saver /s
  grim_started() { [ "$(cat "$work/grim.pids" 2>/dev/null | wc -l)" = 2 ]; }
  wait_until 10 "the fake grim's start" grim_started
  kill -TERM "$saver_pid"
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code after SIGTERM"
  expect_eq "$(wc -c <"$work/saver.err")" 0 "stderr after SIGTERM"
  while read -r pid; do
    ! kill -0 "$pid" 2>/dev/null || fail "process $pid that grim started is still there: $(ps -o pid,stat,args -p "$pid")"
  done <"$work/grim.pids"
}

case_first_frame() {
  # The first buffer the saver commits is a whole frame for the output's size and scale. The probe makes
  # it as the saver makes its first (a scene of the window's size at the window's scale, composed in the
  # surface) and commits nothing after it: the screen shows exactly that frame, at scale 1 and at 2.
  for scale in 1 2; do
    swaymsg "output HEADLESS-1 scale $scale" >/dev/null || fail "swaymsg output scale $scale"
    spawn probe "$build/mirte_wayland_probe" first "$work/expected$scale.ppm"
    saver_pid=$spawned_pid
    wait_line 15 "$work/probe.out" ready "$saver_pid"
    expect_eq "$(sed -n 's/^ready //p' "$work/probe.out")" "640x480 scale $scale" "the probe's window at scale $scale"
    shows_first_frame() {
      shot "$1"
      local unlike
      unlike=$(differing "$1" "$2")
      step "pixels unlike the first frame: $unlike"
      [ "$unlike" = 0 ]
    }
    wait_until 10 "the first frame at scale $scale" shows_first_frame "$work/first$scale.ppm" "$work/expected$scale.ppm"
    wtype -s 300 -k a
    wait_exit "$saver_pid"
    expect_eq "$exit_code" 0 "probe exit code at scale $scale"
  done
  # The saver itself, with frames of 8 s at scale 2: while its first frame shows, one 64-pixel chick
  # (32 with --scale 1), and every buffer it made is of the output's pixels, committed at scale 2.
  settings 8000 1 1
  for option in auto 1; do
    WAYLAND_DEBUG=client start_saver /s --scale "$option"
    height=$([ "$option" = auto ] && echo "68 40" || echo "36 24")
    # shellcheck disable=SC2086 # two numbers
    wait_until 15 "one chick sized for --scale $option (the last blobs' sizes: sizes.txt)" chicks_sized "$work/s.ppm" 1 $height
    commits=$(grep -c -- '-> wl_surface@[0-9]*\.attach(wl_buffer' "$work/saver.err")
    expect_eq "$commits" 1 "buffers committed while the first frame shows (--scale $option)"
    sizes=$(sed -n 's/.*create_buffer(new id wl_buffer@[0-9]*, 0, \([0-9]*\), \([0-9]*\),.*/\1x\2/p' "$work/saver.err" | sort -u | tr '\n' ' ')
    expect_eq "$sizes" "640x480 " "sizes of the saver's buffers (--scale $option)"
    scales=$(sed -n 's/.*set_buffer_scale(\([0-9]*\)).*/\1/p' "$work/saver.err" | sort -u | tr '\n' ' ')
    expect_eq "$scales" "2 " "buffer scales (--scale $option)"
    wtype -s 300 -k Return
    wait_exit "$saver_pid"
    expect_eq "$exit_code" 0 "exit code (--scale $option)"
  done
}

case_windows_keep_places() {
  # An ordinary window and a full-screen one over it: while the saver covers the output, and after a key
  # has ended it, both keep their places and sizes, the full-screen one its full screen and, once the
  # saver is gone, the focus.
  spawn plain "$build/mirte_wl_window" plain 0000FF
  wait_line 10 "$work/plain.out" ready "$spawned_pid"
  spawn full "$build/mirte_wl_window" full FF0000 fullscreen
  wait_line 10 "$work/full.out" ready "$spawned_pid"
  windows() {
    swaymsg -t get_tree | jq -c '[.. | objects | select(.app_id? == "plain" or .app_id? == "full") |
      {app_id, rect, fullscreen_mode, focused}] | sort_by(.app_id)'
  }
  full_shown() { [ "$(count_colour "$1" FF0000)" = $((640 * 480)) ]; }
  shot "$work/before.ppm"
  full_shown "$work/before.ppm" || fail "the full-screen window does not cover the output"
  before=$(windows)
  step "windows before the saver: $before"
  settings 50 15 0
  start_saver /s
  wait_until 15 "chicks on screen" shows_chicks "$work/s.ppm"
  expect_eq "$(count_colour "$work/s.ppm" FF0000)" 0 "pixels of the full-screen window under the saver"
  during=$(windows)
  expect_eq "$(jq -c 'map(del(.focused))' <<<"$during")" "$(jq -c 'map(del(.focused))' <<<"$before")" "the windows under the saver"
  wtype -s 300 -k Return
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code after a key"
  full_back() { shot "$1"; full_shown "$1"; }
  wait_until 10 "the full-screen window again" full_back "$work/after.ppm"
  expect_eq "$(windows)" "$before" "the windows after the saver"
}

case_desktop_mixed_scales() {
  # A desktop background over a scale-1 output beside a scale-2 one is each output's own picture, pixel
  # for pixel but where the one chick flies (at most 64 x 64 pixels of an output). The desktop is a
  # picture of random pixels, tiled, so that any resampling shows.
  convert -size 97x89 xc: +noise Random -depth 8 "$work/noise.png"
  chmod a+r "$work/noise.png"
  swaymsg create_output >/dev/null || fail "swaymsg create_output"
  swaymsg "output HEADLESS-2 resolution 800x600 position 640 0 scale 2" >/dev/null || fail "swaymsg output HEADLESS-2"
  swaymsg "output * bg $work/noise.png tile" >/dev/null || fail "swaymsg output bg"
  # Each output's desktop, once swaybg has drawn it and it rests.
  desktop_rests() {
    shot_output "$work/d1.ppm" HEADLESS-1
    shot_output "$work/d2.ppm" HEADLESS-2
    [ "$(count_colour "$work/d1.ppm" "$desktop")" = 0 ] && [ "$(count_colour "$work/d2.ppm" "$desktop")" = 0 ] || return 1
    shot_output "$work/d1b.ppm" HEADLESS-1
    shot_output "$work/d2b.ppm" HEADLESS-2
    cmp -s "$work/d1.ppm" "$work/d1b.ppm" && cmp -s "$work/d2.ppm" "$work/d2b.ppm"
  }
  wait_until 15 "the tiled desktop on both outputs" desktop_rests
  expect_eq "$(identify -format %wx%h "$work/d1.ppm") $(identify -format %wx%h "$work/d2.ppm")" "640x480 800x600" "the outputs' pictures"
  settings 50 1 2
  start_saver /s
  # The chick shows on one output or two; the rest of both is the desktop.
  saver_shows_desktop() {
    saver_alive
    shot_output "$work/s1.ppm" HEADLESS-1
    shot_output "$work/s2.ppm" HEADLESS-2
    local first second
    first=$(differing "$work/s1.ppm" "$work/d1.ppm")
    second=$(differing "$work/s2.ppm" "$work/d2.ppm")
    step "pixels unlike the desktop: $first on HEADLESS-1, $second on HEADLESS-2"
    [ "$((first + second))" -gt 0 ] && [ "$first" -le $((64 * 64)) ] && [ "$second" -le $((64 * 64)) ]
  }
  wait_until 15 "the saver over each output's own desktop" saver_shows_desktop
  expect_eq "$(wc -c <"$work/saver.err")" 0 "stderr"
  wtype -s 300 -k Return
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code"
}

case_resting_pointer_two_outputs() {
  # Two outputs, 640 x 480 at scale 1 and 1280 x 720 at scale 2, the pointer resting on the second: sway
  # tells the saver where it is when its surfaces show, and again a moment later. Neither is a movement,
  # however long the saver runs; a real one ends it. Three starts.
  swaymsg create_output >/dev/null || fail "swaymsg create_output"
  swaymsg "output HEADLESS-2 resolution 1280x720 position 640 0 scale 2" >/dev/null || fail "swaymsg output HEADLESS-2"
  start_pointer
  pointer "move -5000 -5000"
  pointer "move 900 200"
  settings 50 15 1
  for run in 1 2 3; do
    start_saver /s
    wait_until 15 "chicks on screen (start $run)" shows_chicks "$work/last.ppm"
    wait_frames 20
    still_running "$saver_pid" "saver with the pointer resting (start $run)"
    pointer "move 40 40"
    wait_exit "$saver_pid"
    expect_eq "$exit_code" 0 "exit code after a real movement (start $run)"
  done
}

e2e_main "$1"
