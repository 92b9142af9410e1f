#!/usr/bin/env bash
# The installed mirte inside the real saver hosts, run as an unprivileged user (xscreensaver refuses
# to run its programs as root) on the private Xvfb of with_xvfb.sh:
#   host_cases.sh CASE BUILD MODULE_DIR (the modules' folder under the prefix)
. "$(dirname "$0")/../e2e/lib.sh"
build=$(cd "$2" && pwd)
module_dir=$3
host_pid=""

# Installs the build into the case's folder and sets up the user the hosts run as: root's tests drop
# to nobody; anyone else runs them as themselves.
prepare_hosts() {
  # Staged in the build's folder: the program loads its module only from folders nobody else may write.
  private_folder "$build"
  stage=$private_dir/stage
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

case_settings_dialog() {
  prepare_hosts
  # The installed program finds its dialog's module from its own folder: started as the menu entry
  # starts it, and through xscreensaver's link (the panel's settings), the dialog shows and its
  # process has the installed module mapped.
  for program in "$stage/bin/mirte" "$stage/libexec/xscreensaver/mirte"; do
    "${as_user[@]}" "$program" /c >"$work/dialog.out" 2>"$work/dialog.err" &
    dialog_pid=$!
    e2e_cleanup+=("kill $dialog_pid 2>/dev/null")
    dialog_shown() {
      kill -0 "$dialog_pid" 2>/dev/null || fail "the dialog through $program ended: $(cat "$work/dialog.err")"
      [ -n "$(xdotool search --onlyvisible --classname '^mirte$' 2>/dev/null)" ]
    }
    wait_until 20 "the settings dialog through $program" dialog_shown
    grep -qF "$stage/$module_dir/mirte-dialog.so" "/proc/$dialog_pid/maps" ||
      fail "the dialog through $program does not use the installed module: $(grep -F mirte-dialog "/proc/$dialog_pid/maps")"
    kill -TERM "$dialog_pid"
    wait_until 10 "the dialog ending" process_gone "$dialog_pid"
    dialog_gone() { [ -z "$(xdotool search --onlyvisible --classname '^mirte$' 2>/dev/null)" ]; }
    wait_until 10 "its window going" dialog_gone
  done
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


case_xscreensaver_panel() {
  prepare_hosts
  # Every state of xscreensaver's panel for mirte runs what the panel shows, with and without a
  # settings file that says otherwise: each control at its default, its ends and a middle value
  # (the others at their defaults), each background. The command is built from the installed
  # descriptor the way xscreensaver builds it, and the real program is watched: its waits
  # between frames (strace), its chicks and its background (screenshots).
  xml=$stage/share/xscreensaver/config/mirte.xml
  xpath() { xmllint --xpath "$1" "$xml"; }
  desktop_colour=2E5A88
  xsetroot -solid "#$desktop_colour"

  # xscreensaver's rule: the descriptor's elements in order; <command> adds its arg; a number adds
  # its arg with the value, unless the value is its default; a select adds the chosen option's
  # arg-set, if it has one. $1 names an associative array of values by control id.
  panel_command() {
    local -n values=$1
    local words=() i e id arg
    for i in $(seq 1 "$(xpath 'count(/screensaver/*)')"); do
      e="/screensaver/*[$i]"
      id=$(xpath "string($e/@id)")
      case $(xpath "name($e)") in
        command) words+=("$(xpath "string($e/@arg)")") ;;
        number)
          [ "${values[$id]}" = "$(xpath "string($e/@default)")" ] && continue
          arg=$(xpath "string($e/@arg)")
          words+=("${arg/\%/${values[$id]}}")
          ;;
        select)
          arg=$(xpath "string($e/option[@id='${values[$id]}']/@arg-set)")
          [ -n "$arg" ] && words+=("$arg")
          ;;
      esac
    done
    echo "${words[*]}"
  }

  # The panel's defaults: a number's default; a select's first option without arg-set, else its first.
  declare -A defaults
  for id in $(xpath '/screensaver/number/@id' | sed 's/ id="\([^"]*\)"/\1\n/g'); do
    defaults[$id]=$(xpath "string(/screensaver/number[@id='$id']/@default)")
  done
  defaults[background]=$(xpath 'string((/screensaver/select[@id="background"]/option[not(@arg-set)] | /screensaver/select[@id="background"]/option[1])[1]/@id)')
  expect_eq "${#defaults[@]}" 3 "the panel's controls (speed, count, background)"
  # The states: all defaults, then one control changed at a time.
  states=("")
  for id in speed count; do
    low=$(xpath "string(/screensaver/number[@id='$id']/@low)")
    high=$(xpath "string(/screensaver/number[@id='$id']/@high)")
    for v in "$low" "$high" $(((low + high) / 2)); do states+=("$id=$v"); done
  done
  for v in $(xpath '/screensaver/select[@id="background"]/option/@id' | sed 's/ id="\([^"]*\)"/\1\n/g'); do
    [ "$v" = "${defaults[background]}" ] || states+=("background=$v")
  done

  # The longest wait between frames the program asked for: the frame period less the tick's work.
  longest_wait() { sed -n 's/.*poll(.*, \([0-9][0-9]*\)) *= .*/\1/p' "$work/trace" | sort -n | tail -1; }
  waits_seen() { [ -f "$work/trace" ] && [ "$(sed -n 's/.*poll(.*, \([0-9][0-9]*\)) *= .*/\1/p' "$work/trace" | wc -l)" -ge 8 ]; }
  # Chicks: blobs of the chicks' yellow, grown so a chick's parts join; overlapping chicks make one.
  chick_blobs() {
    convert "$1" -fill black +opaque '#FFFF00' -fill white -opaque '#FFFF00' -morphology Dilate Disk:2 \
      -define connected-components:verbose=true -connected-components 8 null: |
      awk 'NR > 1 && $NF ~ /255,255,255|white/ && $(NF - 1) >= 150 {n++} END {print n + 0}'
  }
  # Pixels in none of the chicks' colours and not black: stars, or the desktop.
  not_chick_nor_black() {
    convert "$1" -fill black -opaque '#FFFF00' -opaque '#FF00FF' -opaque '#7F0000' -opaque '#800000' \
      -opaque '#00FFFF' "$1.rest.png"
    echo $(($(identify -format '%w*%h' "$1.rest.png") - $(count_colour "$1.rest.png" 000000)))
  }
  background_shown() {
    local pixels
    pixels=$(($(identify -format '%w*%h' "$1")))
    if [ "$(count_colour "$1" "$desktop_colour")" -gt $((pixels / 2)) ]; then echo desktop
    elif [ "$(not_chick_nor_black "$1")" = 0 ]; then echo black
    elif [ "$(not_chick_nor_black "$1")" -gt 100 ]; then echo star
    else echo "none of them"
    fi
  }
  # The chicks: never more blobs than chicks, and close to as many. A flock's chicks move alike, so
  # two that overlap can stay so for many frames (at Speed 300 a screen with all 15 apart was not
  # seen in 30 s): up to two pairs may overlap from 10 chicks on, and at 50 on this screen some
  # always do (44 to 47 blobs were seen), so there at least 40. Every bound still tells the count
  # apart from the others the panel, the file (5) or the saver's defaults (20) would give here.
  chicks_counted() {
    shot "$work/s.png"
    blobs=$(chick_blobs "$work/s.png")
    [ "$blobs" -le "$count" ] || fail "$blobs chicks on screen, expected $count ($what)"
    local least=$count
    if [ "$count" -ge 50 ]; then least=40; elif [ "$count" -ge 10 ]; then least=$((count - 2)); fi
    [ "$blobs" -ge "$least" ]
  }

  for file in none "Speed 90, Number 5, BkGround 1"; do
    rm -rf "$XDG_CONFIG_HOME"
    [ "$file" = none ] || settings 90 5 1
    for state in "${states[@]}"; do
      declare -A shown=()
      for id in "${!defaults[@]}"; do shown[$id]=${defaults[$id]}; done
      [ -n "$state" ] && shown[${state%%=*}]=${state#*=}
      command=$(panel_command shown)
      what="panel ${state:-at its defaults}, settings file: $file; command: $command"
      echo "$what"
      xsetroot -solid "#$desktop_colour"  # repaints what the last run left on the root
      rm -f "$work/trace"
      # shellcheck disable=SC2086 # xscreensaver splits the command into words
      strace -qq -e trace=poll -e signal=none -o "$work/trace" "$stage/libexec/xscreensaver/mirte" $command \
        2>"$work/err" &
      pid=$!
      wait_until 20 "eight frames ($what)" waits_seen
      wait=$(longest_wait)
      [ "$wait" -le "${shown[speed]}" ] && [ "$wait" -ge $((shown[speed] - 30)) ] ||
        fail "waits of up to $wait ms between frames, expected a frame period of ${shown[speed]} ms ($what)"
      count=${shown[count]}
      wait_until 30 "$count chicks ($what)" chicks_counted
      expect_eq "$(background_shown "$work/s.png")" "${shown[background]}" "background ($what)"
      echo "  waits of up to $wait ms, $blobs chicks apart (of $count), ${shown[background]}"
      kill -TERM "$(pgrep -P "$pid")"
      wait_exit "$pid"
      expect_eq "$exit_code" 0 "exit code ($what): $(cat "$work/err")"
    done
  done
}

e2e_main "$1"
