# What the Wayland end-to-end cases share (saver_cases.sh, output_cases.sh), after tests/e2e/lib.sh:
# pictures of the saver, its frames, and the virtual pointer. The case script sets $build.
desktop=12AB34 # sway's background (with_sway.sh)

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

# Saves a screenshot of output $2 alone to $1.
shot_output() { grim -t ppm -o "$2" "$1" 2>/dev/null || fail "grim -o $2 failed"; }

# Waits until the screen (or output $2 alone) has shown $1 frames more than the picture in
# $work/last.ppm (of the same); the sky moves every frame, so each new frame is a new picture.
wait_frames() {
  frames_left=$1
  frames_on=${2:-}
  new_frame_shown() {
    saver_alive
    if [ -n "$frames_on" ]; then shot_output "$work/next.ppm" "$frames_on"; else shot "$work/next.ppm"; fi
    cmp -s "$work/next.ppm" "$work/last.ppm" && return 1
    mv "$work/next.ppm" "$work/last.ppm"
    frames_left=$((frames_left - 1))
    [ "$frames_left" -le 0 ]
  }
  wait_until $((10 + 2 * $1)) "$1 new frames${2:+ on $2}" new_frame_shown
}

# The virtual pointer: started once, then fed commands; each waits for the compositor's "ok".
start_pointer() {
  mkfifo "$work/pointer.in"
  # (In the background, the open of the FIFO for reading waits for the writer below.)
  "$build/mirte_wl_pointer" <"$work/pointer.in" >"$work/pointer.out" 2>&1 &
  pids+=("$!")
  exec 7>"$work/pointer.in"
  e2e_cleanup+=('exec 7>&-')
  wait_line 10 "$work/pointer.out" ready "$!"
}
pointer_answered() { [ "$(grep -c '^ok' "$work/pointer.out")" -gt "$1" ]; }
pointer() {
  local before
  before=$(grep -c '^ok' "$work/pointer.out")
  echo "$1" >&7
  step "sent to the pointer: $1"
  wait_until 10 "pointer command '$1'" pointer_answered "$before"
}

