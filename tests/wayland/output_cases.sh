#!/usr/bin/env bash
# End-to-end cases of the saver while the outputs change under it, run inside `with_sway.sh -n`: the
# sway the saver talks to shows each output as a window of an outer sway, so an output can be unplugged
# (its window closed) or stop showing anything, as a powered-off one does (its window hidden: the outer
# sway draws it no more, so the inner one takes no frame there). wlroots' headless outputs can do
# neither: sway 1.7 refuses `output NAME disable` and `dpms off` there, and has no `power`.
# output_cases.sh CASE BUILD_DIR.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
build=$2
mirte=$build/mirte

outer() { SWAYSOCK=$MIRTE_OUTER_SWAYSOCK swaymsg "$@" >/dev/null || fail "outer swaymsg $*"; }
# The outputs as sway reports them: each active one's name, scale and size, in order of name.
outputs_now() {
  swaymsg -t get_outputs | jq -r '[.[] | select(.active) | "\(.name) \(.scale) \(.rect.width)x\(.rect.height)"] | sort | join(", ")'
}
outputs_are() {
  local now
  now=$(outputs_now)
  step "outputs: $now"
  [ "$now" = "$1" ]
}

# True when the outer sway shows the window of output $1 ($2 true) or does not (false).
output_window_shown() {
  [ "$(SWAYSOCK=$MIRTE_OUTER_SWAYSOCK swaymsg -t get_tree |
    jq -r --arg t "wlroots - $1" '.. | objects | select(.name? == $t) | .visible')" = "$2" ]
}

# Every active output but those named in $2 shows new frames (three each), and none of it is the
# desktop's colour: the saver covers and draws them all. $1 says what the step was.
drawing_on_all() {
  local name
  for name in $(swaymsg -t get_outputs | jq -r '.[] | select(.active) | .name'); do
    [[ " ${2:-} " == *" $name "* ]] && continue
    shot_output "$work/last.ppm" "$name"
    wait_frames 3 "$name"
    expect_eq "$(count_colour "$work/last.ppm" "$desktop")" 0 "desktop pixels on $name after: $1"
  done
}

case_resting_pointer_output_changes() {
  # The pointer rests on the first output while the saver runs armed and the outputs change: its scale
  # goes to 2 and back, a second output is plugged in, rescaled, stops showing and shows again, is
  # unplugged and plugged in again. Through all of it the saver runs and draws on every output; sway's
  # reports of the pointer where it rests after each change are no movement. A real movement still ends it.
  start_pointer
  pointer "move -5000 -5000"
  pointer "move 300 200"
  settings 50 15 0
  start_saver /s
  wait_until 15 "chicks on screen" shows_chicks "$work/last.ppm"
  wait_frames 6
  # What each step's command is, and what sway reports once it has done it (a hidden output's size is
  # the outer sway's business).
  while IFS='|' read -r command after hidden; do
    case $command in
      plug) swaymsg create_output >/dev/null || fail "swaymsg create_output" ;;
      unplug*) outer "[title=\"wlroots - ${command#unplug }\"] kill" ;;
      hide*) outer "[title=\"wlroots - ${command#hide }\"] move container to workspace 9" ;;
      show*) outer "[title=\"wlroots - ${command#show }\"] move container to workspace 1" ;;
      *) swaymsg "$command" >/dev/null || fail "swaymsg $command" ;;
    esac
    step "output change: $command"
    case $command in
      hide*) wait_until 10 "${command#hide } hidden" output_window_shown "${command#hide }" false ;;
      show*) wait_until 10 "${command#show } shown" output_window_shown "${command#show }" true ;;
    esac
    [ "$after" = - ] || wait_until 10 "the outputs $after" outputs_are "$after"
    drawing_on_all "$command" "$hidden"
    still_running "$saver_pid" "saver after: $command"
  done <<STEPS
output WL-1 scale 2|WL-1 2 320x240|
output WL-1 scale 1|WL-1 1 640x480|
plug|WL-1 1 640x480, WL-2 1 1280x720|
output WL-2 resolution 800x600 scale 2|WL-1 1 640x480, WL-2 2 400x300|
hide WL-2|-|WL-2
show WL-2|-|
unplug WL-2|WL-1 1 640x480|
plug|WL-1 1 640x480, WL-3 1 1280x720|
STEPS
  # After a change of the outputs, the pointer's first motion only says where it is (it may be the
  # compositor's, putting it back in place): a movement of the mouse is several.
  pointer "move 30 30"
  pointer "move 30 30"
  wait_exit "$saver_pid"
  expect_eq "$exit_code" 0 "exit code after a real movement"
}

e2e_main "$1"
