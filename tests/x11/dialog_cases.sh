#!/usr/bin/env bash
# End-to-end cases of the settings dialog, run inside with_xvfb.sh:
#   dialog_cases.sh CASE MIRTE SEND_CLOSE OUTPUT-FOLDER FOREIGN-MODULE MODULE-DIR
# (FOREIGN-MODULE: a shared object whose constructor leaves a mark; MODULE-DIR: where the install puts
# the module, under the prefix.)
# The dialog's controls are found at their layout positions (client coordinates); what it shows
# is read back from screenshots, what it writes from the settings file in the case's folder.
set -o pipefail
. "$(dirname "$0")/../e2e/lib.sh"
mirte=$2
send_close=$3
output=$4
foreign=$5
module_dir=$6
# How long a step may take to show its effect on a loaded machine.
limit=30
pid=""

# Sets win to the dialog's visible window; fails at once if the dialog has ended.
find_dialog() {
  kill -0 "$pid" 2>/dev/null || fail "the dialog ended before showing"
  win=$(xdotool search --onlyvisible --classname '^mirte$' 2>/dev/null | head -1)
  [ -n "$win" ]
}

# True once the dialog has drawn: its heading has ink.
drawn() { import -window "$win" "$work/first.png" 2>/dev/null && [ "$(ink "$work/first.png" 48 13 60 17)" -gt 8 ]; }

# Starts the dialog (with an optional command prefix) and waits for its window's first drawing.
start_dialog() {
  "$@" "$mirte" /c 2>"$work/dialog.err" &
  pid=$!
  pids+=("$pid")
  win=""
  wait_until $limit "the dialog's window showing" find_dialog
  wait_until $limit "the dialog's first drawing" drawn
}

# Waits for the dialog process to end; fails unless it ends with code 0.
expect_exit_0() {
  wait_until $limit "the dialog ending" process_gone "$pid"
  wait "$pid"
  local code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "exit code $code"
}

expect_running() { kill -0 "$pid" 2>/dev/null || fail "the dialog has closed"; }

dialog_shot() { shot "$1" "$win"; }

# crop FILE X Y W H OUT
crop() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage "$6"; }

# Dark pixels (text) in a region: ink FILE X Y W H
ink() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -threshold 50% -negate \
    -format '%[fx:round(mean*w*h)]' info:
}

click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
press_ok() { click 304 24; }
keys() {
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key --delay 60 "$@"
}

# Areas of the dialog (W H X Y in client pixels) that a step is watched through.
count_label_area=20x16+195+139
speed_bar_area=166x15+19+83

# True when the area $2 of a fresh screenshot differs from the picture $1.
area_differs() {
  import -window "$win" "$work/now-area.png" 2>/dev/null || return 1
  convert "$work/now-area.png" -crop "$2" +repage "$work/area-after.png"
  [ "$(differing "$1" "$work/area-after.png")" != 0 ]
}

# Runs a step and waits until the area $1 of the dialog shows a change: changes AREA WHAT command...
changes() {
  local area=$1 what=$2
  shift 2
  dialog_shot "$work/area-shot.png"
  convert "$work/area-shot.png" -crop "$area" +repage "$work/area-before.png"
  "$@"
  wait_until $limit "$what" area_differs "$work/area-before.png" "$area"
}

expect_file() {
  local expected
  expected=$(printf "$1")
  [ -f "$settings_file" ] || fail "no settings file"
  [ "$(cat "$settings_file")" = "$expected" ] || fail "settings file is:
$(cat -A "$settings_file")
expected:
$(printf '%s' "$expected" | cat -A)"
}

# The count label's picture compared with a label of the layout that shows the same number in the same
# font: count_max_label "50" and count_min_label "1".
count_label_shows() {
  local picture=$work/now.png
  import -window "$win" "$picture" 2>/dev/null || return 1
  crop "$picture" 195 139 20 16 "$work/count_label.png"
  case $1 in
    50) crop "$picture" 171 116 20 16 "$work/reference.png" ;;
    1) crop "$picture" 19 116 20 16 "$work/reference.png" ;;
    *) fail "no reference for $1" ;;
  esac
  [ "$(differing "$work/count_label.png" "$work/reference.png")" = 0 ]
}
expect_count_label() { wait_until $limit "the count label showing $1" count_label_shows "$1"; }

# The radio items' buttons: "none" when all three look alike, else the one that differs.
selected_item() {
  local picture=$work/radio.png
  dialog_shot "$picture"
  for i in 0 1 2; do crop "$picture" 232 $((70 + i * 26)) 15 26 "$work/item$i.png"; done
  local d01 d02 d12
  d01=$(differing "$work/item0.png" "$work/item1.png")
  d02=$(differing "$work/item0.png" "$work/item2.png")
  d12=$(differing "$work/item1.png" "$work/item2.png")
  if [ "$d01" = 0 ] && [ "$d02" = 0 ]; then echo none
  elif [ "$d12" = 0 ]; then echo 0
  elif [ "$d02" = 0 ]; then echo 1
  elif [ "$d01" = 0 ]; then echo 2
  else echo unclear; fi
}
selected_is() { [ "$(selected_item)" = "$1" ]; }
expect_selected() { wait_until $limit "radio item $1 showing selected" selected_is "$1"; }

# The centre of a horizontal scroll bar's thumb: the pixels of the trough row that differ from
# the trough's own colour. thumb_x TOP
thumb_x() {
  local picture=$work/thumb.png
  dialog_shot "$picture"
  convert "$picture" -crop "132x1+36+$(($1 + 7))" +repage txt:- | awk '
    NR > 1 { split($1, p, ","); x = p[1] + 36; c[NR] = $3; xs[NR] = x; n[$3]++ }
    END {
      for (k in n) if (n[k] > best) { best = n[k]; trough = k }
      lo = -1; for (i in c) if (c[i] != trough) { if (lo < 0 || xs[i] < lo) lo = xs[i]; if (xs[i] > hi) hi = xs[i] }
      print int((lo + hi) / 2)
    }'
}

write_ini() {
  mkdir -p "$(dirname "$settings_file")"
  printf "$1" > "$settings_file"
}

case_clamped() {
  write_ini '[Other]\nSpeed=1\n\n[MIRTE03]\nSpeed=20\nNumber=80\nBkGround=-3\n'
  start_dialog
  expect_count_label 50
  [ "$(selected_item)" = none ] || fail "an item is selected for BkGround -3"
  press_ok
  expect_exit_0
  expect_file '[Other]\nSpeed=1\n\n[MIRTE03]\nSpeed=50\nNumber=50\nBkGround=-1'
}

case_defaults() {
  start_dialog
  [ "$(selected_item)" = 0 ] || fail "the star sky is not selected"
  [ "$(ink "$work/radio.png" 195 139 20 16)" -gt 10 ] || fail "the count label is empty"
  press_ok
  expect_exit_0
  expect_file '[MIRTE03]\nSpeed=170\nNumber=15\nBkGround=0'
}

case_keys() {
  start_dialog
  keys Tab Tab End # focus goes OK -> the speed bar -> the count bar
  expect_count_label 50
  keys Home
  expect_count_label 1
  changes $count_label_area "the count label changing from 1" keys Right Right Right Page_Down Page_Down Page_Up
  # The speed bar: 170 -> 168; the focus mark moves onto it.
  changes $speed_bar_area "the speed bar taking the focus" keys shift+Tab Left Left
  click 232 $((70 + 2 * 26 + 13)) # the desktop item
  expect_selected 2
  press_ok
  expect_exit_0
  expect_file '[MIRTE03]\nSpeed=168\nNumber=5\nBkGround=2'
}

case_drag() {
  start_dialog
  x=$(thumb_x 139)
  [ "$x" -gt 40 ] || fail "no thumb found on the count bar"
  xdotool mousemove --window "$win" "$x" 146 mousedown 1
  xdotool mousemove --window "$win" 260 146
  expect_count_label 50 # while the button is still down
  xdotool mousemove --window "$win" 5 146
  expect_count_label 1
  changes $count_label_area "the count label following the thumb back" xdotool mousemove --window "$win" $((x + 30)) 146
  # The release and the OK click reach the dialog in this order.
  xdotool mouseup 1
  press_ok
  expect_exit_0
  number=$(sed -n 's/^Number=//p' "$settings_file")
  [ "$number" -gt 15 ] && [ "$number" -lt 50 ] || fail "Number=$number after the drag"
}

case_clicks() {
  start_dialog
  changes $count_label_area "the count label showing 16" click 178 146 # the count bar's right arrow
  changes $count_label_area "the count label showing 17" click 178 146
  changes $count_label_area "the count label showing 18" click 160 146 # beside the thumb, on its right: one page of 1
  changes $count_label_area "the count label showing 17 again" click 26 146 # the left arrow
  x=$(thumb_x 139)
  changes $count_label_area "the count label showing 16 again" click $((x - 12)) 146 # beside the thumb, on its left
  # The speed bar's right arrow: 171. One step may not move the thumb by a whole pixel; the focus mark
  # moving from the count bar onto the speed bar shows that the click arrived.
  changes $speed_bar_area "the speed bar taking the click" click 178 90
  press_ok
  expect_exit_0
  expect_file '[MIRTE03]\nSpeed=171\nNumber=16\nBkGround=0'
}

case_close() {
  write_ini '; mine\r\n[MIRTE03]\r\nspeed = "90"\r\n'
  cp "$settings_file" "$work/before"
  start_dialog
  keys Tab Tab End
  expect_count_label 50
  click 232 $((70 + 1 * 26 + 13))
  expect_selected 1
  "$send_close" "$win" || fail "could not send the close request"
  expect_exit_0
  cmp -s "$settings_file" "$work/before" || fail "closing changed the settings file"
  [ "$(find "$XDG_CONFIG_HOME/mirte" -type f | wc -l)" = 1 ] || fail "a stray file was left"
}

# Moves the count bar to 50 and presses OK, whose write must be refused: the error box shows its
# message and closes on Return, the dialog stays with the user's value, and the settings file is
# still $work/before, byte for byte, when the dialog has closed.
expect_ok_refused() {
  keys Tab Tab End
  expect_count_label 50
  press_ok
  box=""
  find_box() {
    box=$(xdotool search --onlyvisible --name '^mirte$' 2>/dev/null | head -1)
    [ -n "$box" ]
  }
  box_has_message() {
    import -window "$box" "$output/dialog-error.png" 2>/dev/null &&
      [ "$(ink "$output/dialog-error.png" 40 0 200 40)" -gt 30 ]
  }
  box_gone() { [ -z "$(xdotool search --onlyvisible --name '^mirte$' 2>/dev/null)" ]; }
  wait_until $limit "the error box showing" find_box
  wait_until $limit "the error box's message drawing" box_has_message
  expect_running
  cmp -s "$settings_file" "$work/before" || fail "the failed write changed the settings file"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return
  wait_until $limit "the error box closing on Return" box_gone
  expect_running
  expect_count_label 50 # the user's value is still there
  "$send_close" "$win"
  expect_exit_0
  cmp -s "$settings_file" "$work/before" || fail "the settings file changed: $(od -c "$settings_file" | tail -4)"
}

case_readonly() {
  write_ini '[MIRTE03]\nSpeed=120\n'
  cp "$settings_file" "$work/before"
  prefix=()
  if [ "$(id -u)" = 0 ]; then
    # root may write anywhere; the dialog runs as an ordinary user for this case.
    chown -R 65534:65534 "$XDG_CONFIG_HOME"
    prefix=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  chmod 555 "$XDG_CONFIG_HOME/mirte"
  start_dialog "${prefix[@]}"
  expect_ok_refused
}

case_utf16_without_mark() {
  # UTF-16LE that lost its byte-order mark: OK refuses it, as Windows does, rather than adding 8-bit
  # lines to a UTF-16 file.
  mkdir -p "$(dirname "$settings_file")"
  printf '[MIRTE03]\r\nSpeed=120\r\n' | iconv -f ASCII -t UTF-16LE >"$settings_file"
  cp "$settings_file" "$work/before"
  start_dialog
  expect_ok_refused
}

# The link opens the address with the desktop's opener (link), or, when that fails, with the
# handler xdg-mime names for web pages (fallback).
open_link() {
  mkdir -p "$work/bin" "$work/data/applications"
  recorder() {
    printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done > "%s.tmp" && mv "%s.tmp" "%s"\n' \
      "$1" "$1" "$1"
  }
  if [ "$1" = opener ]; then
    recorder "$work/opened" > "$work/bin/xdg-open"
    expected='http://mirte.invalid/'
  else
    printf '#!/bin/sh\nexit 3\n' > "$work/bin/xdg-open"
    printf '#!/bin/sh\n[ "$3" = text/html ] && echo web.desktop\n' > "$work/bin/xdg-mime"
    recorder "$work/opened" > "$work/bin/browser"
    printf '[Desktop Entry]\nType=Application\nExec=browser --new-window %%u\n' \
      > "$work/data/applications/web.desktop"
    expected=$'--new-window\nhttp://mirte.invalid/'
  fi
  chmod 755 "$work"/bin/*
  start_dialog env PATH="$work/bin:$PATH" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/none"
  click 100 214
  wait_until $limit "the link reaching an opener" test -f "$work/opened"
  [ "$(cat "$work/opened")" = "$expected" ] || fail "opener got: $(cat "$work/opened")"
  expect_running
  "$send_close" "$win"
  expect_exit_0
  [ ! -e "$settings_file" ] || fail "the link wrote settings"
}
case_link() { open_link opener; }
case_link_fallback() { open_link fallback; }

# Runs /c and the /p error box of the program $1 ($2 names the set-up), each waited for with a deadline
# (a start that hangs fails): both refuse the module with one line and exit code 1, without a window,
# and the line of /c is "mirte: the settings dialog cannot be shown: " followed by $3.
refused_dialog() {
  local program=$1 what=$2 why=$3
  "$program" /c >"$work/out" 2>"$work/err" &
  wait_exit $! $limit
  expect_eq "$exit_code" 1 "/c exit code ($what)"
  expect_eq "$(wc -l <"$work/err")" 1 "stderr lines of /c ($what)"
  grep -qF "mirte: the settings dialog cannot be shown: $why" "$work/err" || fail "/c said ($what): $(cat "$work/err")"
  "$program" /p abc >"$work/out" 2>"$work/err" &
  wait_exit $! $limit
  expect_eq "$exit_code" 1 "/p abc exit code ($what)"
  expect_eq "$(wc -l <"$work/err")" 1 "stderr lines of the error box ($what)"
  grep -q "^アプリケーション エラー: EConvertErrorがモジュール mirte の [0-9A-F]* で発生しました。 'abc' は整数ではありません\.\$" "$work/err" ||
    fail "the error box's line ($what): $(cat "$work/err")"
  [ -z "$(xdotool search --classname '^mirte$' 2>/dev/null)" ] || fail "a window showed ($what)"
}

# The program and its module, copied into the folder $1 (made anew).
copy_program() {
  rm -rf "$1"
  mkdir -p "$1"
  cp "$mirte" "$(dirname "$mirte")/mirte-dialog.so" "$1/"
}

case_without_module() {
  # A program without its dialog's module beside it or in its install folder (copied alone, or a
  # module of another build): the dialog is refused with one line and code 1, and an error box is
  # its line on stderr; nothing waits for a window that cannot come.
  private_folder "$output"
  alone=$private_dir/alone
  mkdir -p "$alone"
  cp "$mirte" "$alone/mirte"
  refused_dialog "$alone/mirte" "no module" "no $alone/mirte-dialog.so"
  # A shared object that is not the module.
  library=$(ldconfig -p | awk '$1 == "libXau.so.6" {print $NF; exit}')
  cp "$library" "$alone/mirte-dialog.so"
  refused_dialog "$alone/mirte" "another shared object" "$alone/mirte-dialog.so is not of this build ("
}

case_module_refused() {
  # A module that is not whole, not a regular file, not of this build, or that others than root and
  # the program's owner may change (the file or any folder up to /) is refused before any of it runs:
  # one line and exit code 1, never a signal or a hang. The foreign shared object's constructor would
  # leave a mark.
  private_folder "$output"
  dir=$private_dir/copy
  export MIRTE_TEST_MARK=$work/mark
  env LD_PRELOAD="$foreign" true
  [ -e "$MIRTE_TEST_MARK" ] || fail "the foreign shared object's constructor leaves no mark when it runs"
  rm "$MIRTE_TEST_MARK"
  module=$dir/mirte-dialog.so
  as_root=false
  [ "$(id -u)" = 0 ] && as_root=true

  # Cut short: at 0, inside the table of program headers, at each loaded segment's start and middle.
  copy_program "$dir"
  header_field() { readelf -hW "$module" | sed -n "s/^ *$1: *\([0-9]*\).*/\1/p"; }
  header_size=$(header_field "Size of program headers")
  header_count=$(header_field "Number of program headers")
  headers_at=$(header_field "Start of program headers")
  cuts=(0)
  for ((i = 0; i < header_count; i++)); do cuts+=($((headers_at + i * header_size + 8))); done
  while read -r type offset _ _ file_size _; do
    [ "$type" = LOAD ] && [ $((offset)) -gt 0 ] && cuts+=($((offset)) $((offset + file_size / 2)))
  done < <(readelf -lW "$module")
  [ "${#cuts[@]}" -gt $((header_count + 2)) ] || fail "no loaded segments found in $module"
  for cut in "${cuts[@]}"; do
    copy_program "$dir"
    truncate -s "$cut" "$module"
    refused_dialog "$dir/mirte" "cut at $cut bytes" "$module is not a complete shared object"
  done

  # fault|what /c says after the module's path
  while IFS='|' read -r fault why; do
    copy_program "$dir"
    chmod 755 "$private_dir"
    case $fault in
      fifo) rm "$module" && mkfifo "$module" ;;
      device) $as_root || continue; rm "$module" && mknod "$module" c 1 3 ;;
      link) mv "$module" "$dir/real.so" && ln -s real.so "$module" ;;
      folder) rm "$module" && mkdir "$module" ;;
      large) truncate -s 300M "$module" ;;
      foreign) cp "$foreign" "$module" ;;
      group-writable) chmod g+w "$module" ;;
      world-writable) chmod o+w "$module" ;;
      owned-by-nobody) $as_root || continue; chown nobody "$module" ;;
      folder-world-writable) chmod 777 "$dir" ;;
      folder-sticky) chmod 1777 "$dir" ;;
      folder-group-writable) chmod 775 "$dir" ;;
      folder-owned-by-nobody) $as_root || continue; chown nobody "$dir" ;;
      parent-world-writable) chmod 777 "$private_dir" ;;
      *) fail "unknown fault $fault" ;;
    esac
    refused_dialog "$dir/mirte" "$fault" "$module $why"
    [ ! -e "$MIRTE_TEST_MARK" ] || fail "the foreign shared object's constructor ran ($fault)"
  done <<FAULTS
fifo|is not a regular file
device|is not a regular file
link|is not a regular file
folder|is not a regular file
large|is too large for a module
foreign|is not of this build (
group-writable|is not safe to load: it is writable by others
world-writable|is not safe to load: it is writable by others
owned-by-nobody|is not safe to load: it belongs to user $(id -u nobody)
folder-world-writable|is not safe to load: its folder $dir is writable by others
folder-sticky|is not safe to load: its folder $dir is writable by others
folder-group-writable|is not safe to load: its folder $dir is writable by others
folder-owned-by-nobody|is not safe to load: its folder $dir belongs to user $(id -u nobody)
parent-world-writable|is not safe to load: its folder $private_dir is writable by others
FAULTS
  chmod 755 "$private_dir"

  # Planted: the program alone in a folder whose parent anyone may write, and a module someone else
  # put where the install would put it, below that parent.
  planted=$private_dir/planted
  mkdir -p "$planted/bin"
  cp "$mirte" "$planted/bin/mirte"
  chmod 1777 "$planted"
  planter=()
  $as_root && planter=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  "${planter[@]}" mkdir -p "$planted/$module_dir"
  "${planter[@]}" cp "$foreign" "$planted/$module_dir/mirte-dialog.so"
  if $as_root; then
    why="is not safe to load: it belongs to user $(id -u nobody)"
  else
    why="is not safe to load: its folder $planted is writable by others"
  fi
  refused_dialog "$planted/bin/mirte" planted "$planted/bin/../$module_dir/mirte-dialog.so $why"
  [ ! -e "$MIRTE_TEST_MARK" ] || fail "the planted module's constructor ran"
}

case_module_copied() {
  # The module still loads when copied with the program: beside it, and where the install puts it
  # relative to the program's folder; and, run by root, when both belong to another user.
  private_folder "$output"
  copy_program "$private_dir/beside"
  local mirte=$private_dir/beside/mirte
  start_dialog
  "$send_close" "$win"
  expect_exit_0
  mirte=$private_dir/tree/bin/mirte
  mkdir -p "$private_dir/tree/bin" "$private_dir/tree/$module_dir"
  cp "$private_dir/beside/mirte" "$mirte"
  cp "$private_dir/beside/mirte-dialog.so" "$private_dir/tree/$module_dir/"
  start_dialog
  "$send_close" "$win"
  expect_exit_0
  if [ "$(id -u)" = 0 ]; then
    # Above the module's own folder, a sticky folder of root's that anyone writes in (/tmp) is no way in:
    # only an entry's owner may replace it there.
    chmod 1777 "$private_dir"
    start_dialog
    "$send_close" "$win"
    expect_exit_0
    chmod 755 "$private_dir"
    mirte=$private_dir/beside/mirte
    chown -R nobody "$private_dir/beside"
    start_dialog
    "$send_close" "$win"
    expect_exit_0
  fi
}

case_title() {
  start_dialog
  # The Japanese title reaches tools that read WM_NAME (xprop, xdotool, older window managers)
  # decoded, not as UTF-8 bytes taken for Latin-1; _NET_WM_NAME stays. Checked again after the
  # user has worked the dialog, in case the toolkit writes the title again.
  expect_title() {
    local found props name
    found=$(xdotool search --name '^ミルテの設定$' 2>/dev/null)
    grep -qx "$win" <<<"$found" || fail "xdotool search --name 'ミルテの設定' does not find the dialog $1"
    props=$(LC_ALL=C.UTF-8 xprop -id "$win" WM_NAME WM_ICON_NAME _NET_WM_NAME)
    for name in WM_NAME WM_ICON_NAME; do
      grep -qE "^$name\((COMPOUND_TEXT|UTF8_STRING)\) = \"ミルテの設定\"\$" <<<"$props" ||
        fail "$name is not the Japanese title $1: $props"
    done
    grep -qxF '_NET_WM_NAME(UTF8_STRING) = "ミルテの設定"' <<<"$props" || fail "_NET_WM_NAME lost $1: $props"
  }
  expect_title "once shown"
  keys Tab Tab End
  expect_count_label 50
  click 232 $((70 + 2 * 26 + 13))
  expect_selected 2
  expect_title "after use"
  "$send_close" "$win"
  expect_exit_0
}

case_screenshot() {
  start_dialog
  dialog_shot "$output/dialog.png"
  [ "$(identify -format '%wx%h' "$output/dialog.png")" = 351x248 ] || fail "client area is not 351x248"
  # Caption, fixed size, centred on the 1024x768 screen, close button only, icons of both sizes.
  props=$(xprop -id "$win" _NET_WM_NAME WM_NORMAL_HINTS _MOTIF_WM_HINTS _NET_WM_ICON)
  for expected in '_NET_WM_NAME(UTF8_STRING) = "ミルテの設定"' 'minimum size: 351 by 248' \
    'maximum size: 351 by 248' '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a' 'Icon (32 x 32)' \
    'Icon (16 x 16)'; do
    grep -qF "$expected" <<<"$props" || fail "window property missing: $expected"
  done
  # The server may report the mapped window's place a moment after it first draws.
  centred() { xdotool getwindowgeometry "$win" | grep -q 'Position: 336,260'; }
  wait_until $limit "the window reporting its place as centred (336,260)" centred
  # Every text of the layout has ink at its place: name x y w h.
  while read -r name x y w h; do
    [ "$(ink "$output/dialog.png" "$x" "$y" "$w" "$h")" -gt 8 ] || fail "$name shows no text"
  done <<'EOF'
title_label 48 13 60 17
version_label 171 31 75 13
ok_button 290 16 30 17
speed_caption 70 58 60 15
fast_label 13 60 29 15
slow_label 168 60 29 15
count_caption 70 116 69 15
other_savers_label 32 176 200 12
homepage_label 76 192 220 12
link_label 72 208 120 12
team_label 80 230 200 12
background_group 232 56 30 12
EOF
  # The heading's glyphs are drawn, not replaced by empty boxes: the first column of ink of a
  # box would run the whole height of the line; the first stroke of "ミ" is short.
  convert "$output/dialog.png" -crop 60x19+48+12 +repage -colorspace Gray -threshold 50% -negate \
    -trim +repage "$work/heading.png"
  height=$(identify -format '%h' "$work/heading.png")
  first=$(convert "$work/heading.png" -crop "1x${height}+0+0" +repage -format '%[fx:round(mean*h)]' info:)
  [ "$height" -ge 10 ] || fail "the heading is too small: $height"
  [ $((first * 2)) -lt "$height" ] || fail "the heading looks like empty boxes"
  # The link is navy.
  navy=$(convert "$output/dialog.png" -crop 120x14+72+208 +repage -fill white +opaque '#000080' \
    -fill black -opaque '#000080' -negate -format '%[fx:round(mean*w*h)]' info:)
  [ "$navy" -gt 20 ] || fail "the link is not navy"
  "$send_close" "$win"
  expect_exit_0
}

e2e_main "$1"
