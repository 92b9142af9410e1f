#!/usr/bin/env bash
# End-to-end cases for the saver, the preview and start-up on a real X server. Run under
# with_xvfb.sh: saver_cases.sh CASE BUILD_DIR. Each case drives the real binaries with xdotool
# and reads screenshots back.
. "$(dirname "$0")/../e2e/lib.sh"
build=$2
mirte=$build/mirte
probe=$build/mirte_x11_probe
host=$build/mirte_x11_host

# Starts a host window of W x H (border B) and sets host_pid and host_id (its first line of output).
start_host() {
  : >"$work/host.out"
  "$host" "$@" >>"$work/host.out" 2>>"$work/host.err" &
  host_pid=$!
  pids+=("$host_pid")
  host_id=""
  host_shown() { host_id=$(head -1 "$work/host.out"); [ -n "$host_id" ]; }
  wait_until 10 "the host window" host_shown
}

# Starts the probe with arguments and waits for its "ready" line; sets probe_pid.
start_probe() {
  spawn probe "$probe" "$@"
  probe_pid=$spawned_pid
  wait_line 10 "$work/probe.out" ready "$probe_pid"
}

# Starts the frame counter (in place of the last one); it must run before the saver starts so that it
# sees every frame.
start_frame_counter() {
  if [ -n "${counter_pid:-}" ]; then
    kill "$counter_pid"
    wait "$counter_pid" 2>/dev/null
  fi
  spawn frames "$build/mirte_x11_frames"
  counter_pid=$spawned_pid
  wait_line 10 "$work/frames.out" ready "$counter_pid"
}

# How many frames the saver has presented so far.
frames_seen() { grep -c '^frame' "$work/frames.out"; }

# Waits until the saver has presented frame $1; fails at once if it ended first ($2 names the step).
wait_frame() {
  local frame=$1 step=$2
  frame_shown() {
    still_running "$saver_pid" "saver ($step)"
    [ "$(frames_seen)" -ge "$frame" ]
  }
  wait_until 20 "frame $frame ($step)" frame_shown
}

# Yellow (the chicks' bodies) in an image or its area.
chick_pixels() { count_colour "$1" FFFF00 "${2:-}"; }

case_password() {
  # No window and exit 0, with a display and without one.
  "$mirte" /a; expect_eq $? 0 "/a exit code"
  no_window_of_class TSCRForm || fail "/a left a window"
  (unset DISPLAY; "$mirte" /a); expect_eq $? 0 "/a without a display"
  (unset DISPLAY; "$mirte" -abc); expect_eq $? 0 "-abc without a display"
  "$mirte" /a --window-id; expect_eq $? 0 "/a ignores a bad window id"
}

case_bad_window_id() {
  # A window id flag without a usable id: one line on stderr and exit 1, no window.
  for args in "--window-id" "-window-id zz" "/s --window-id 0"; do
    "$mirte" $args 2>"$work/err"; code=$?
    expect_eq "$code" 1 "exit code of '$args'"
    expect_eq "$(wc -l <"$work/err")" 1 "stderr lines of '$args'"
    grep -q 'window id' "$work/err" || fail "message of '$args': $(cat "$work/err")"
  done
  no_window_of_class TSCRForm || fail "a saver window was left"
}

case_no_display() {
  for args in /s /p /c ""; do
    (unset DISPLAY; "$mirte" $args 2>"$work/err"); code=$?
    expect_eq "$code" 1 "exit code of '$args' without a display"
    expect_eq "$(wc -l <"$work/err")" 1 "stderr lines of '$args' without a display"
    grep -q '^mirte: X11: ' "$work/err" || fail "error line does not name the backend: $(cat "$work/err")"
  done
}

case_host_missing() {
  # A host's window that does not exist: one line on stderr and a non-zero exit at once, no box and
  # no window of our own (nobody could dismiss a box there; hosts restart their programs freely).
  before=$(xwininfo -root -children | grep -c '^ *0x')
  for way in "-window-id 0x7fffff" "--window-id 0x7fffff" "XSCREENSAVER_WINDOW=0x7fffff --root" \
             "XSCREENSAVER_WINDOW=8388607 -root"; do
    variable=""; args=$way
    case $way in XSCREENSAVER_WINDOW=*) variable=${way%% *}; args=${way#* } ;; esac
    env ${variable:+"$variable"} "$mirte" $args 2>"$work/err" &
    pid=$!
    pids+=("$pid")
    wait_exit "$pid"
    [ "$exit_code" -ne 0 ] || fail "exit code 0 for '$way'"
    expect_eq "$(cat "$work/err")" "mirte: X11: window 0x7fffff does not exist" "stderr of '$way'"
    no_window_of_class MirteError || fail "an error box for '$way'"
    no_window_of_class TSCRForm || fail "a saver window for '$way'"
  done
  expect_eq "$(xwininfo -root -children | grep -c '^ *0x')" "$before" "top-level windows afterwards"
}

case_help_version() {
  # Our own two questions: the answer on stdout and exit 0, with a display and without one, never a
  # saver; and while a saver runs too.
  for display in with without; do
    for question in --help --version; do
      if [ "$display" = without ]; then
        (unset DISPLAY; exec "$mirte" "$question" >"$work/out" 2>"$work/err") &
      else
        "$mirte" "$question" >"$work/out" 2>"$work/err" &
      fi
      pid=$!
      pids+=("$pid")
      wait_exit "$pid"; expect_eq "$exit_code" 0 "exit code of $question $display a display"
      expect_eq "$(cat "$work/err")" "" "stderr of $question $display a display"
      if [ "$question" = --version ]; then
        expect_eq "$(cat "$work/out")" "mirte 1.2" "--version $display a display"
      else
        for text in "/p ID, -p ID" "/c, -c" "/s, -s" "/a, -a" "--window-id ID" "--root" \
                    'Settings file: $XDG_CONFIG_HOME/mirte/MIRTE03.INI'; do
          grep -qF -- "$text" "$work/out" || fail "--help $display a display lacks '$text': $(cat "$work/out")"
        done
      fi
      no_window_of_class TSCRForm || fail "$question started a saver"
    done
  done
  # Wherever the question stands, first, among the others or last: the answer and no window; a
  # request without the question would still be running (saver, dialog, error box) at the deadline.
  before=$(xwininfo -root -children | grep -c '^ *0x')
  for args in "--help /s -count 3" "/s --help -count 3" "-root --help" "/c --help" "/p 123 --help" \
              "-count 80 --help" "--version /c" "/s --version -root" "/p abc --version" "-window-id zz --version"; do
    "$mirte" $args >"$work/out" 2>"$work/err" &
    pid=$!
    pids+=("$pid")
    wait_exit "$pid"; expect_eq "$exit_code" 0 "exit code of '$args'"
    expect_eq "$(cat "$work/err")" "" "stderr of '$args'"
    case $args in
      *--version*) expect_eq "$(cat "$work/out")" "mirte 1.2" "stdout of '$args'" ;;
      *) grep -qF 'Settings file: $XDG_CONFIG_HOME/mirte/MIRTE03.INI' "$work/out" || fail "stdout of '$args': $(cat "$work/out")" ;;
    esac
  done
  expect_eq "$(xwininfo -root -children | grep -c '^ *0x')" "$before" "top-level windows after the questions"
  settings 100 5 1
  start_saver /s
  "$mirte" --version >"$work/out"; expect_eq $? 0 "--version while a saver runs"
  expect_eq "$(cat "$work/out")" "mirte 1.2" "--version while a saver runs"
  xdotool key a
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "saver exit code"
}

case_present_changed_areas() {
  # Only the area named as changed reaches the screen: the white elsewhere in the second frame must
  # not show, though the first frame was presented while the server could not read it yet and the
  # second was composed straight after. Also: the class, the hidden server blanking, and a key ending it.
  xset s 600 600 s blank
  start_probe
  grep -q '^presented while the server was held' "$work/probe.out" ||
    fail "a present waited for the server: $(cat "$work/probe.out")"
  grep -q 'ready 640x480' "$work/probe.out" || fail "probe size: $(cat "$work/probe.out")"
  wait_for_class TSCRForm
  shot "$work/s.png"
  expect_eq "$(pixel "$work/s.png" 20 20)" 00FF00 "changed square"
  expect_eq "$(pixel "$work/s.png" 100 100)" FF0000 "unchanged area"
  expect_eq "$(pixel "$work/s.png" 639 479)" FF0000 "bottom-right corner"
  expect_eq "$(count_colour "$work/s.png" FFFFFF)" 0 "pixels sent outside the changed area"
  xset q | grep -q 'prefer blanking:  no' || fail "server blanking still on while running: $(xset q | grep blank)"
  xset q | grep -q 'timeout:  600' || fail "server saver timeout changed"
  xdotool key a
  wait_exit "$probe_pid"; expect_eq "$exit_code" 0 "probe exit code"
  grep -q '^key_down' "$work/probe.out" || fail "no key event"
  xset q | grep -q 'prefer blanking:  yes' || fail "server blanking not restored: $(xset q | grep blank)"
}

case_present_enlarged() {
  # A logical frame at scale 3 on the 640 x 480 screen (the last column of blocks cut): every logical pixel
  # an exact 3 x 3 block, and only the changed areas sent (the white around them must not show).
  start_probe --scale 3 --expect "$work/expected.ppm"
  grep -q "ready 640x480 scale=3" "$work/probe.out" || fail "probe: $(cat "$work/probe.out")"
  convert "$work/expected.ppm" -sample 300% -crop 640x480+0+0 +repage "$work/expected.png"
  shot "$work/e.png"
  expect_eq "$(count_colour "$work/e.png" FFFFFF)" 0 "pixels sent outside the changed areas"
  expect_eq "$(differing "$work/e.png" "$work/expected.png")" 0 "pixels unlike the enlarged logical frame"
  xdotool key a
  wait_exit "$probe_pid"; expect_eq "$exit_code" 0 "probe exit code"
}

# Shows a star sky's first frame at scale $2 on the $1 screen through the probe, and checks that the
# screen holds the frame the scene composes, pixel for pixel.
check_first_picture() {
  start_probe --first-picture "$2" --expect "$work/expected.ppm"
  grep -q "ready $1 first_picture scale=$2" "$work/probe.out" || fail "probe: $(cat "$work/probe.out")"
  convert "$work/expected.ppm" "$work/expected.png"
  shot "$work/first.png"
  expect_eq "$(differing "$work/first.png" "$work/expected.png")" 0 "pixels unlike the first frame at scale $2"
  xdotool key a
  wait_exit "$probe_pid"; expect_eq "$exit_code" 0 "probe exit code"
}

case_first_picture() {
  # The first frame on the screen is the frame the scene composes: at scale 1, and at 2 and 3 where each
  # star is a block (at 3 the last column's cut by the edge).
  local scale
  for scale in 1 2 3; do check_first_picture 640x480 "$scale"; done
}


# Watches the screen from outside while the saver starts on a loaded machine (three busy loops), at
# scale $1: every picture the watcher sees is the screen as it was, black, or a whole star sky frame.
check_whole_frames() {
  xsetroot -solid '#405060'
  settings 50 15 0
  spawn watch "$build/mirte_x11_screen_watch" "$1" "$work/partial.ppm"
  local watch_pid=$spawned_pid busy=() i
  wait_line 10 "$work/watch.out" ready "$watch_pid"
  for i in 1 2 3; do
    (while :; do :; done) &
    busy+=($!)
    pids+=($!)
  done
  start_saver /s --scale "$1"
  wait_line 30 "$work/watch.out" "frame 5" "$watch_pid"
  kill "${busy[@]}"
  xdotool key Escape
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code"
  kill -TERM "$watch_pid"
  wait_exit "$watch_pid"
  grep -q ' partial 0$' "$work/watch.out" ||
    fail "a picture that was no whole frame at scale $1 (kept in $work/partial.ppm): $(tail -2 "$work/watch.out")"
  : >"$work/watch.out"
}

case_whole_frames() {
  check_whole_frames 1
  check_whole_frames 2
}

case_whole_frames_full_hd() {
  # (Registered at 1920x1080.)
  check_whole_frames 1
  check_whole_frames 2
}

case_grab_button() {
  # Input is grabbed: a click anywhere reaches the window, and the grab is gone afterwards.
  start_probe
  xdotool mousemove 300 200 click 3
  wait_exit "$probe_pid"; expect_eq "$exit_code" 0 "probe exit code"
  grep -q '^mouse_down 3 300 200' "$work/probe.out" || fail "button event: $(cat "$work/probe.out")"
  start_host 100 100
  xdotool search --class '^MirteHost$' >/dev/null || fail "host missing"
  # A new client can grab the pointer only when nobody holds it any more.
  start_probe
  xdotool key b
  wait_exit "$probe_pid"; expect_eq "$exit_code" 0 "second probe after the first released its grabs"
}

case_window_id() {
  # Drawing into a window that a host lends, named by --window-id (hex) or by the variable with -root.
  start_host 300 200
  start_probe --window-id "$host_id"
  grep -q 'ready 300x200' "$work/probe.out" || fail "host size not used: $(cat "$work/probe.out")"
  no_window_of_class TSCRForm || fail "a window of its own was created"
  shot "$work/h.png" "$host_id"
  expect_eq "$(pixel "$work/h.png" 20 20)" 00FF00 "host window square"
  expect_eq "$(pixel "$work/h.png" 200 150)" FF0000 "host window background"
  kill "$host_pid"
  wait_exit "$probe_pid"; expect_eq "$exit_code" 0 "exit code after the host went away"
  grep -q '^host_gone' "$work/probe.out" || fail "no host_gone: $(cat "$work/probe.out")"

  start_host 200 120
  XSCREENSAVER_WINDOW=$(printf '%d' "$host_id") start_probe -root
  grep -q 'ready 200x120' "$work/probe.out" || fail "XSCREENSAVER_WINDOW with -root: $(cat "$work/probe.out")"
  kill -TERM "$probe_pid"
  wait_exit "$probe_pid"; expect_eq "$exit_code" 0 "exit code after SIGTERM"
}

case_window_id_resize() {
  start_host 300 200
  start_probe --window-id "$host_id"
  xdotool windowsize "$host_id" 320 240
  wait_line 5 "$work/probe.out" 'resize 320 240' "$probe_pid"
  kill -INT "$probe_pid"
  wait_exit "$probe_pid"; expect_eq "$exit_code" 0 "exit code after SIGINT"
}

case_bad_handle() {
  # A handle that is no number, a missing one, and a number naming no window: the box, then exit 1.
  for args in "/p abc" "/p:123" "-p" "/p 123456789"; do
    wait_no_class MirteError
    "$mirte" $args &
    pid=$!
    pids+=("$pid")
    wait_for_class MirteError
    box=$found_window
    box_drawn() {
      shot "$work/box.png" "$box"
      [ "$(count_colour "$work/box.png" E02020)" -gt 100 ] && [ "$(count_colour "$work/box.png" 000000)" -gt 50 ]
    }
    wait_until 10 "a stop icon and text in the box for '$args'" box_drawn
    no_window_of_class TPrev || fail "a preview window exists for '$args'"
    xdotool key Return
    wait_exit "$pid"; expect_eq "$exit_code" 1 "exit code for '$args'"
  done
  # A handle of any length: the box quotes it cut, stays within the screen, and ends with 1 (3,000
  # digits made a box of 8,223 pixels; 131,071, the most one argument can hold, broke the connection).
  for handle in "$(head -c 3000 /dev/zero | tr '\0' 9)" "0x$(head -c 131069 /dev/zero | tr '\0' f)"; do
    wait_no_class MirteError
    "$mirte" /p "$handle" 2>"$work/err" &
    pid=$!
    pids+=("$pid")
    wait_for_class MirteError
    box=$found_window
    wait_until 10 "a stop icon and text in the box for ${#handle} characters" box_drawn
    size=$(window_size "$box")
    # Narrower than the screen: no line had to be cut to its width, so the value was cut before.
    [ "${size%x*}" -lt 640 ] && [ "${size#*x}" -le 480 ] || fail "a box of $size for ${#handle} characters"
    xdotool key Return
    wait_exit "$pid"; expect_eq "$exit_code" 1 "exit code for ${#handle} characters"
    expect_eq "$(cat "$work/err")" "" "stderr for ${#handle} characters"
  done
  # Without a font to draw it with, the box is one line on stderr, the value cut the same way.
  mkdir -p "$work/nofonts"
  printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' "$work/nofonts" >"$work/nofonts/fonts.conf"
  FONTCONFIG_FILE=$work/nofonts/fonts.conf "$mirte" /p "$(head -c 131071 /dev/zero | tr '\0' 7)" 2>"$work/err" &
  pid=$!
  pids+=("$pid")
  wait_exit "$pid"; expect_eq "$exit_code" 1 "exit code without fonts"
  expect_eq "$(wc -l <"$work/err")" 1 "stderr lines without fonts"
  grep -q "^アプリケーション エラー: EConvertErrorがモジュール mirte の [0-9A-F]* で発生しました。 '7\{39\}…' は整数ではありません\.\$" "$work/err" ||
    fail "stderr without fonts: $(head -c 300 "$work/err")"
  # SIGTERM ends it while the box is open too (by the signal's default action).
  wait_no_class MirteError
  "$mirte" /p 123456789 &
  pid=$!
  wait_for_class MirteError
  kill -TERM "$pid"
  wait_exit "$pid"; expect_eq "$exit_code" 143 "exit status after SIGTERM at the box"
}

case_saver_frames() {
  # The saver's window covers the screen with frames: chicks and the stars' white and grey.
  settings 50 15 0
  start_saver /s
  expect_eq "$(window_size "$saver_id")" 640x480 "window size"
  frame_shown() {
    shot "$work/f.png"
    [ "$(chick_pixels "$work/f.png")" -gt 200 ] && [ "$(count_colour "$work/f.png" FFFFFF)" -gt 0 ] &&
      [ "$(count_colour "$work/f.png" 999999)" -gt 0 ]
  }
  wait_until 15 "a frame with chicks, white stars and grey stars" frame_shown
  # Frames keep coming: the sky scrolls, so a later shot differs.
  wait_until 10 "a new frame (the picture stands still)" shot_differs "$work/f.png" "$work/g.png"
  xdotool key Escape
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code"
}

case_saver_backgrounds() {
  # Black and the desktop snapshot send only the chicks' areas each frame; no trails may stay
  # behind (at most 15 chicks' worth of yellow after 50 frames), and the snapshot shows what was on
  # screen before.
  start_host 300 200
  for background in 1 2; do
    settings 30 15 "$background"
    start_frame_counter
    start_saver /s
    wait_frame 50 "BkGround $background"
    shot "$work/b$background.png"
    yellow=$(chick_pixels "$work/b$background.png")
    [ "$yellow" -gt 200 ] && [ "$yellow" -le $((15 * 32 * 32)) ] || fail "BkGround $background: $yellow yellow pixels"
    # Every chick moves at least a pixel a tick on both axes: 33 ticks later little of the yellow
    # may sit where it was, unless changed areas went unsent and chicks froze on screen.
    wait_frame $(($(frames_seen) + 33)) "BkGround $background"
    shot "$work/c$background.png"
    still=$(count_colour_in_both "$work/b$background.png" "$work/c$background.png" FFFF00)
    [ "$still" -lt $((yellow / 2)) ] || fail "BkGround $background: $still of $yellow yellow pixels did not move"
    host_pixels=$(count_colour "$work/b$background.png" 336699)
    if [ "$background" = 1 ]; then
      expect_eq "$host_pixels" 0 "desktop pixels on the black background"
    else
      [ "$host_pixels" -gt 40000 ] || fail "the desktop snapshot lacks the host window: $host_pixels"
    fi
    xdotool key Escape
    wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code"
    wait_no_class TSCRForm
  done
}

case_host_screenshot() {
  # Inside a host that left a screenshot, the desktop background is that screenshot.
  settings 50 5 2
  MIRTE_HOST_SCREENSHOT=12AB34 start_host 320 240
  "$mirte" -window-id "$host_id" &
  saver_pid=$!
  pids+=("$saver_pid")
  screenshot_shown() {
    shot "$work/hs.png" "$host_id"
    [ "$(count_colour "$work/hs.png" 12AB34)" -gt 50000 ]
  }
  wait_until 15 "the host's screenshot as the background" screenshot_shown
  kill -TERM "$saver_pid"
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code"
}

case_without_shm() {
  # A server without MIT-SHM gets ordinary images: the same pixels, changed areas only, and frames
  # from the saver. (Registered with MIRTE_XVFB_ARGS="-extension MIT-SHM".)
  start_probe
  shot "$work/n.png"
  expect_eq "$(pixel "$work/n.png" 20 20)" 00FF00 "changed square"
  expect_eq "$(pixel "$work/n.png" 100 100)" FF0000 "unchanged area"
  expect_eq "$(count_colour "$work/n.png" FFFFFF)" 0 "pixels sent outside the changed area"
  xdotool key a
  wait_exit "$probe_pid"; expect_eq "$exit_code" 0 "probe exit code"
  settings 50 15 1
  start_saver /s
  chicks_shown() {
    shot "$work/n2.png"
    [ "$(chick_pixels "$work/n2.png")" -gt 200 ]
  }
  wait_until 15 "chicks without shared memory" chicks_shown
  xdotool key a
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code"
}

case_saver_input_closes() {
  # Any key or button closes it, even during the first frame; exit code 0 and the window gone.
  settings 1000 5 1
  for input in "key a" "key shift" "click 1" "click 3"; do
    wait_no_class TSCRForm
    start_saver /s
    xdotool $input
    wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code after $input"
  done
  wait_no_class TSCRForm
  # However long the frame period (here 24.8 days), a key ends the frame's wait at once.
  settings 2147483647 5 1
  for input in "key a" "click 1"; do
    wait_no_class TSCRForm
    start_saver /s
    xdotool $input
    wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code after $input with a huge frame period"
  done
  wait_no_class TSCRForm
}

case_saver_movement() {
  # Frames of 1 s: the reference is taken during the first two, movements during ticks 2..4 are
  # ignored, and from the fifth on only a movement changing both coordinates closes. The star sky
  # draws each frame whole, so the frame counter counts ticks exactly. A movement made while frame N
  # shows is handled before frame N + 2 shows (in tick N's wait or tick N + 1's).
  settings 1000 5 0
  xdotool mousemove 10 10
  start_frame_counter
  start_saver /s
  wait_frame 1 "first frame"
  xdotool mousemove 100 200  # the reference: made while frame 1 shows, a second before frame 2
  wait_frame 3 "third frame"
  seen=$(frames_seen)
  xdotool mousemove 300 300  # ignored: neither closes nor moves the reference
  # Frame 3 or 4 showed at the move: three frames later the saver has handled it, and is past tick 5.
  wait_frame $((seen + 3)) "move during ticks 2..4"
  seen=$(frames_seen)
  xdotool mousemove 150 200
  xdotool mousemove 100 250
  xdotool mousemove 100 200
  wait_frame $((seen + 3)) "moves keeping one coordinate"
  xdotool mousemove 150 250
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code after a real movement"
}

case_saver_resting_pointer() {
  # The pointer rests at (300, 200) when the saver starts and is never moved during its first frames:
  # where the window takes it is the reference, so a movement along one axis later keeps the saver, and
  # one that changes both coordinates ends it.
  settings 100 5 0
  xdotool mousemove 300 200
  start_frame_counter
  start_saver /s
  wait_frame 7 "seventh frame"
  seen=$(frames_seen)
  xdotool mousemove 380 200
  xdotool mousemove 300 260
  wait_frame $((seen + 3)) "moves along one axis from where the pointer rested"
  xdotool mousemove 381 261
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code after a real movement"
}

case_saver_settings_fifo() {
  # A FIFO at the settings path is never waited on: the saver starts with its defaults, and a key
  # and SIGTERM end it as always.
  mkdir -p "$XDG_CONFIG_HOME/mirte"
  rm -f "$XDG_CONFIG_HOME/mirte/MIRTE03.INI"
  mkfifo "$XDG_CONFIG_HOME/mirte/MIRTE03.INI"
  start_saver /s
  xdotool key a
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code after a key"
  wait_no_class TSCRForm
  start_saver /s
  kill -TERM "$saver_pid"
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code after SIGTERM"
}

case_saver_options() {
  # Options from a host replace the file's values for the run: three chicks on black although the
  # file says twenty on the star sky, and the file is left exactly as it was.
  settings 50 20 0
  file=$XDG_CONFIG_HOME/mirte/MIRTE03.INI
  before=$(md5sum <"$file"; stat -c '%Y %s' "$file")
  start_saver -count 3 --background black -speed 50
  # Chick blobs: everything not black, grown by 2 pixels so a chick's feet and beak join its body.
  blobs() {
    convert "$1" -fill white +opaque black -morphology Dilate Disk:2 \
      -define connected-components:verbose=true -connected-components 8 null: |
      awk 'NR > 1 && $NF ~ /255,255,255|white/ && $(NF - 1) >= 200 {n++} END {print n + 0}'
  }
  # Pixels in none of the chicks' colours: the star sky's random colours would be here.
  not_chick_colours() {
    convert "$1" -fill black -opaque '#FFFF00' -opaque '#FF00FF' -opaque '#7F0000' -opaque '#800000' \
      -opaque '#00FFFF' "$1.rest.png"
    echo $(($(convert "$1.rest.png" -format '%[fx:w*h]' info:) - $(count_colour "$1.rest.png" 000000)))
  }
  three_apart() {
    shot "$work/o.png"
    expect_eq "$(not_chick_colours "$work/o.png")" 0 "pixels that are neither black nor a chick's"
    large=$(blobs "$work/o.png")
    [ "$large" -le 3 ] || fail "$large chicks on screen"
    [ "$large" = 3 ]  # fewer only while chicks overlap
  }
  wait_until 15 "three chicks apart on black" three_apart
  [ "$(chick_pixels "$work/o.png")" -le $((3 * 32 * 32)) ] || fail "more yellow than three chicks"
  xdotool key a
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code"
  expect_eq "$(md5sum <"$file"; stat -c '%Y %s' "$file")" "$before" "the settings file after the run"
  # A bad value is one line and exit 2, with no window.
  "$mirte" -count 0 2>"$work/err"; expect_eq $? 2 "exit code of -count 0"
  expect_eq "$(cat "$work/err")" "mirte: -count takes the number of chicks, 1 to 50, not '0'" "stderr of -count 0"
  no_window_of_class TSCRForm || fail "a window after a bad option"
}

case_saver_scaled() {
  # A server whose desktop scales by 2 (Xft.dpi 192): the chick is 64 pixels, each picture pixel a
  # 2 x 2 block on the even grid; --scale 1 gives today's 32-pixel chick on the same server. One chick:
  # a flock's chicks can fly overlapped for many frames, and two overlapping make one blob.
  echo 'Xft.dpi: 192' | xrdb -merge
  settings 50 1 1
  start_saver /s
  wait_until 15 "a chick 64 pixels tall (the last blobs' sizes: sizes.txt)" chicks_sized "$work/s.png" 1 68 40
  whole_2x2_blocks "$work/s.png" || fail "pixels outside whole 2 x 2 blocks: $(differing "$work/s.png" "$work/s.png.blocks.png")"
  xdotool key Escape
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code"
  wait_no_class TSCRForm

  start_saver /s --scale 1
  wait_until 15 "a chick 32 pixels tall with --scale 1" chicks_sized "$work/s.png" 1 36 24
  xdotool key Escape
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code"
  wait_no_class TSCRForm

  # Bad values: one line and exit 2, with no window.
  for bad in 0 9 x; do
    "$mirte" --scale "$bad" 2>"$work/err"; expect_eq $? 2 "exit code of --scale $bad"
    expect_eq "$(cat "$work/err")" "mirte: --scale takes 1 to 8 or auto, not '$bad'" "stderr of --scale $bad"
  done
  "$mirte" -scale 2>"$work/err"; expect_eq $? 2 "exit code of -scale alone"
  expect_eq "$(wc -l <"$work/err")" 1 "lines on stderr for -scale alone"
  no_window_of_class TSCRForm || fail "a window after a bad option"
}

case_saver_scale_follows_resources() {
  # Xft.dpi changed while the saver runs (as a desktop's settings do): the next frames show the chicks
  # at the new size, both ways. One chick: a screenshot takes a second or two here, and two chicks
  # that overlap for that long would read as one blob of another size.
  settings 50 1 1
  start_saver /s
  wait_until 15 "a chick 32 pixels tall (the last blobs' sizes: sizes.txt)" chicks_sized "$work/s.png" 1 36 24
  echo 'Xft.dpi: 192' | xrdb -merge
  wait_until 15 "a chick 64 pixels tall after Xft.dpi 192 (sizes.txt)" chicks_sized "$work/s.png" 1 68 40
  whole_2x2_blocks "$work/s.png" || fail "pixels outside whole 2 x 2 blocks: $(differing "$work/s.png" "$work/s.png.blocks.png")"
  echo 'Xft.dpi: 96' | xrdb -merge
  wait_until 15 "a chick 32 pixels tall after Xft.dpi 96 (sizes.txt)" chicks_sized "$work/s.png" 1 36 24
  saver_alive
  xdotool key Escape
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code"
}

case_saver_refuses_second() {
  # While a saver runs every start ends at once with 0 and shows nothing, before anything that
  # could fail: a bad handle, window id or option value, or the Wayland backend (no compositor here).
  settings 100 5 0
  start_saver /s
  start_host 152 112
  for args in /s /c /a "/p 0" "/p $host_id" "/p abc" "/p" "" -root "-window-id $host_id" "--window-id zz" \
              "--count 80" "-count 0 -root" "/s --background" "--wayland" "--wayland /c"; do
    "$mirte" $args 2>"$work/err" &
    pid=$!
    wait_exit "$pid"; expect_eq "$exit_code" 0 "exit code of '$args' while a saver runs"
    expect_eq "$(cat "$work/err")" "" "stderr of '$args' while a saver runs"
  done
  expect_eq "$(xdotool search --class '^TSCRForm$' | wc -l)" 1 "saver windows"
  no_window_of_class TPrev || fail "a preview started"
  no_window_of_class MirteError || fail "an error box showed"
  kill -TERM "$saver_pid"
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code after SIGTERM"
}

case_saver_screen_resize() {
  # The screen shrinks while the saver runs: its window follows and the frames fill the new size.
  settings 50 15 0
  start_saver /s
  xrandr --fb 600x400 >/dev/null 2>&1  # Xvfb resizes, then complains about its one output
  window_followed() {
    [ "$(window_size "$saver_id")" = 600x400 ]
  }
  wait_until 15 "the window following the screen to 600x400" window_followed
  still_running "$saver_pid" "saver after the screen changed"
  chicks_shown() {
    shot "$work/r.png"
    expect_eq "$(convert "$work/r.png" -format %wx%h info:)" 600x400 "screen size"
    [ "$(chick_pixels "$work/r.png")" -gt 200 ]
  }
  wait_until 15 "chicks after the screen changed" chicks_shown
  # And frames keep coming at the new size.
  wait_until 10 "a new frame after the screen changed" shot_differs "$work/r.png" "$work/r2.png"
  xdotool key a
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code"
}

case_saver_sigterm() {
  # SIGTERM ends it promptly and puts back what it changed on the server.
  settings 5000 5 0
  xset s 600 600 s blank
  start_frame_counter
  start_saver /s
  # In its first frame's wait of 5 s, with the server's blanking off and the input grabbed.
  wait_frame 1 "first frame"
  xset q | grep -q 'prefer blanking:  no' || fail "server blanking still on while running"
  kill -TERM "$saver_pid"
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code after SIGTERM"
  xset q | grep -q 'prefer blanking:  yes' || fail "server blanking not restored"
  wait_no_class TSCRForm
  start_probe
  xdotool key a
  wait_exit "$probe_pid"; expect_eq "$exit_code" 0 "the keyboard grab was released"
}

case_saver_window_id() {
  # Drawn into a given window, following its size; no window of its own.
  settings 50 15 0
  start_host 320 240
  "$mirte" -window-id "$host_id" 2>"$work/saver.err" &
  saver_pid=$!
  pids+=("$saver_pid")
  drawn_over_host() {
    shot "$work/w.png" "$host_id"
    [ "$(chick_pixels "$work/w.png")" -gt 100 ] && [ "$(count_colour "$work/w.png" 336699)" -eq 0 ]
  }
  wait_until 15 "chicks drawn over the whole host window" drawn_over_host
  still_running "$saver_pid" "saver in a host window"
  no_window_of_class TSCRForm || fail "a window of its own was created"
  xdotool windowsize "$host_id" 480 360
  grown_area_drawn() {
    shot "$work/w2.png" "$host_id"
    [ "$(count_colour "$work/w2.png" 336699 160x360+320+0)" -eq 0 ]
  }
  wait_until 15 "the grown area drawn" grown_area_drawn
  kill -TERM "$saver_pid"
  wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code after SIGTERM"
  # A host that goes away mid-frame ends the saver quietly, with 0.
  for speed in 20 1; do
    settings "$speed" 15 0
    start_host 320 240
    "$mirte" -window-id "$host_id" 2>"$work/saver.err" &
    saver_pid=$!
    pids+=("$saver_pid")
    wait_until 15 "chicks drawn over the whole host window (Speed $speed)" drawn_over_host
    kill "$host_pid"
    wait_exit "$saver_pid"; expect_eq "$exit_code" 0 "exit code after the host went away (Speed $speed)"
  done
}

case_preview_host() {
  # A host of 152 x 112: the picture at (44, 24), black around it; the preview ends with its host.
  start_host 152 112
  "$mirte" /p "$(printf '%d' "$host_id")" &
  pid=$!
  pids+=("$pid")
  wait_for_class TPrev
  first=$found_window
  picture_shown() {
    shot "$work/p.png" "$host_id"
    inside=$(chick_pixels "$work/p.png" 64x64+44+24)
    [ "$inside" -gt 200 ]
  }
  wait_until 15 "a picture at (44, 24)" picture_shown
  expect_eq "$(chick_pixels "$work/p.png")" "$inside" "picture pixels outside 64x64+44+24"
  for xy in "43 50" "108 50" "70 23" "70 88" "0 0" "151 111"; do
    expect_eq "$(pixel "$work/p.png" $xy)" 000000 "black at $xy"
  done
  # A preview inside a host is no top-level window: a second one is let in.
  "$mirte" /p "$host_id" &
  second=$!
  pids+=("$second")
  # It was let in once it draws its own picture.
  second_drawn() {
    still_running "$second" "second preview in a host"
    local id
    id=$(xdotool search --class '^TPrev$' 2>/dev/null | grep -vx "$first" | head -1)
    [ -n "$id" ] || return 1
    shot "$work/p2.png" "$id"
    [ "$(chick_pixels "$work/p2.png")" -gt 200 ]
  }
  wait_until 15 "the second preview's picture" second_drawn
  still_running "$second" "second preview in a host"
  kill "$host_pid"
  wait_exit "$pid"; expect_eq "$exit_code" 0 "exit code after the host went away"
  wait_exit "$second"; expect_eq "$exit_code" 0 "second preview's exit code"
}

case_preview_top_level() {
  # "/p 0": a top-level window of 1 x 1; a second preview is refused while it runs.
  "$mirte" /p 0 &
  pid=$!
  pids+=("$pid")
  wait_for_class TPrev
  id=$found_window
  # Created the screen's size, it takes the size of the (missing) host once shown.
  one_by_one() { [ "$(window_size "$id")" = 1x1 ]; }
  wait_until 10 "a window of 1 x 1" one_by_one
  start_host 152 112
  "$mirte" /p "$host_id"
  expect_eq $? 0 "second preview's exit code"
  expect_eq "$(xdotool search --class '^TPrev$' | wc -l)" 1 "preview windows"
  kill -TERM "$pid"
  wait_exit "$pid"; expect_eq "$exit_code" 0 "exit code after SIGTERM"
}

case_error_traps() {
  # Which trap an X error belongs to, by when its request was made (build/mirte_x11_traps).
  local out
  out=$("$build/mirte_x11_traps" 2>&1)
  expect_eq "$out" ok "error traps"
}

case_lookup() {
  # The single-instance lookups see clients inside window-manager frames, but not windows inside
  # another client. "/p abc" tells them apart: refused, it ends with 0 at once; let through, it
  # shows the conversion error box. With a desktop's worth of other windows (MIRTE_HOST_DECOYS) too,
  # where the lookup asks about a level of windows at once.
  for setup in "--framed TSCRForm:0" "--framed TPrev:0" "--child TSCRForm:1" "--child TPrev:1" "--framed Other:1" \
               "decoys --framed TSCRForm:0" "decoys --framed TPrev:0" "decoys --child TSCRForm:1" \
               "decoys --framed Other:1"; do
    args=${setup%:*}
    case $args in
      decoys*) MIRTE_HOST_DECOYS=40 start_host ${args#decoys } ;;
      *) start_host $args ;;
    esac
    "$mirte" /p abc &
    pid=$!
    pids+=("$pid")
    if [ "${setup#*:}" = 1 ]; then
      wait_for_class MirteError
      xdotool key Return
    fi
    wait_exit "$pid"
    expect_eq "$exit_code" "${setup#*:}" "exit code with $setup"
    kill "$host_pid"
    wait_no_class MirteError
    : >"$work/host.out"
  done
}

e2e_main "$1"
