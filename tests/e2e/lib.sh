# The one library of the end-to-end cases (X11, Wayland, the dialog, the installed files and hosts).
# A case script sources it, defines one function per case, case_NAME, and ends with `e2e_main "$@"`.
# tests/e2e/cases.cmake registers a test for every case_NAME function it finds, so a case is written
# once. Every step waits for what it causes (a pixel, a window, a file, a process's end) with a
# deadline; every helper fails loudly, so a case never passes by accident. A failing case prints
# what it saw: the tails of its processes' logs, the server's log, and the folder kept with its last
# screenshot.
set -u

e2e_case=""
work=""
pids=()
# Extra clean-up a script needs (closing a descriptor, stopping a host): commands run at the end.
e2e_cleanup=()

fail() {
  echo "FAIL${e2e_case:+ ($e2e_case)}: $*" >&2
  exit 1
}

# Runs "$@" until it succeeds, trying again every 50 ms for up to $1 seconds (and once more at the
# deadline); then fails with "$2 did not happen". The command is run anew each try, but its words
# are read once: put anything that must be read again (a count, a file) inside a function.
# Not for use inside $(...): fail ends only the subshell.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit)) tries=1
  step "waiting for: $what"
  while :; do
    "$@" && { step "done after $tries tries: $what"; return 0; }
    [ "$SECONDS" -ge "$deadline" ] && break
    sleep 0.05
    tries=$((tries + 1))
  done
  "$@" || fail "$what did not happen within ${limit}s ($tries tries)"
}

# Adds a line to the case's timestamped trace, $work/steps.log (milliseconds since the case began).
step() {
  [ -n "$work" ] || return 0
  local now=${EPOCHREALTIME/./}
  printf '%6d ms  %s\n' $(((now - e2e_started) / 1000)) "$*" >>"$work/steps.log"
}

# --- processes ---------------------------------------------------------------------------------

# Starts "$@" in the background with its stdout and stderr in $work/NAME.out; sets spawned_pid.
# The file is emptied here, not by the child's redirection: that runs after the fork, so a wait that
# follows could still read the last process's "ready" from it.
spawn() {
  local name=$1
  shift
  : >"$work/$name.out"
  "$@" >>"$work/$name.out" 2>&1 &
  spawned_pid=$!
  pids+=("$spawned_pid")
  step "started $name ($spawned_pid): $*"
}

# Waits until the file $2 holds a line that starts with $3 (the tool's "ready", say), for up to $1
# seconds; fails at once if process $4 (when given) has ended first.
wait_line() {
  local limit=$1 file=$2 start=$3 pid=${4:-}
  line_there() {
    grep -q "^$2" "$1" 2>/dev/null && return 0
    [ -z "$3" ] || kill -0 "$3" 2>/dev/null || fail "$1's writer ended before '$2': $(tail -5 "$1")"
    return 1
  }
  wait_until "$limit" "'$start' in ${file##*/}" line_there "$file" "$start" "$pid"
}

process_gone() { ! kill -0 "$1" 2>/dev/null; }

# Waits up to $2 seconds (default 10) for our child $1 to end and sets exit_code.
# (Not in a $(...) subshell: only the shell that started a process can read its exit code.)
wait_exit() {
  local pid=$1 limit=${2:-10} command
  pids+=("$pid") # ended at the end of the case if it outlives the wait
  # Quietly nothing when it has already gone.
  command=$({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null)
  wait_until "$limit" "the end of process $pid ($command)" process_gone "$pid"
  wait "$pid"
  exit_code=$?
}

# Fails unless process $1 is still running.
still_running() { kill -0 "$1" 2>/dev/null || fail "${2:-process} ended too early"; }

expect_eq() { [ "$1" = "$2" ] || fail "${3:-value}: expected '$2', got '$1'"; }

# --- the saver ---------------------------------------------------------------------------------

# Writes the settings file the program reads ($settings_file, in the case's folder): Speed, Number,
# BkGround.
settings() {
  mkdir -p "${settings_file%/*}"
  printf '[MIRTE03]\r\nSpeed=%s\r\nNumber=%s\r\nBkGround=%s\r\n' "$1" "$2" "$3" >"$settings_file"
}

# True on a Wayland test display (with_sway.sh), false on an X one (with_xvfb.sh).
on_wayland() { [ -n "${WAYLAND_DISPLAY:-}" ] && [ -z "${DISPLAY:-}" ]; }

# Starts $mirte with arguments, its stderr in $work/saver.err; sets saver_pid. On X11 it also waits
# for the mapped saver window and sets saver_id; on Wayland a case waits for the picture itself.
start_saver() {
  : >"$work/saver.err"
  "$mirte" "$@" 2>>"$work/saver.err" &
  saver_pid=$!
  pids+=("$saver_pid")
  step "started the saver ($saver_pid): $*"
  on_wayland && return 0
  saver_id=""
  saver_mapped() {
    kill -0 "$saver_pid" 2>/dev/null || fail "the saver ended at start: $(cat "$work/saver.err")"
    saver_id=$(xdotool search --onlyvisible --class '^TSCRForm$' 2>/dev/null | head -1)
    [ -n "$saver_id" ]
  }
  wait_until 10 "a mapped TSCRForm window" saver_mapped
}

saver_alive() { kill -0 "$saver_pid" 2>/dev/null || fail "the saver ended: $(cat "$work/saver.err")"; }

# --- windows (X11) -----------------------------------------------------------------------------

# Sets found_window to the first window of this WM_CLASS class (exact), waiting up to 10 s.
wait_for_class() {
  found_window=""
  class_found() {
    found_window=$(xdotool search --class "^$1\$" 2>/dev/null | head -1)
    [ -n "$found_window" ]
  }
  wait_until 10 "a window of class $1" class_found "$1"
}

# True when no window of this class exists.
no_window_of_class() { [ -z "$(xdotool search --class "^$1\$" 2>/dev/null)" ]; }

# Waits until no window of this class is left (the server frees a closed client's windows a moment
# after the process ends).
wait_no_class() { wait_until 10 "the end of every window of class $1" no_window_of_class "$1"; }

# The size of window $1, as WxH.
window_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# --- pictures ----------------------------------------------------------------------------------

# Saves a screenshot to $1: of the whole screen, or on X11 of window $2.
shot() {
  if on_wayland; then
    grim -t ppm "$1" 2>/dev/null || fail "grim failed"
    return 0
  fi
  local target=root
  if [ $# -ge 2 ]; then
    [ -n "$2" ] || fail "screenshot of an unknown window"
    target=$2
  fi
  import -window "$target" "$1" 2>/dev/null || fail "screenshot failed"
}

# The number of pixels that differ between two pictures of the same size.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# True when a new screenshot of the screen, saved to $2, differs from image $1 (for wait_until).
shot_differs() {
  shot "$2"
  [ "$(differing "$1" "$2")" != 0 ]
}

# The sizes (WxH) of the chick blobs of an image: everything not black, grown by 2 pixels so a chick's
# feet and beak join its body, and no smaller than a chick's 200 pixels.
chick_blob_sizes() {
  convert "$1" -fill white +opaque black -morphology Dilate Disk:2 \
    -define connected-components:verbose=true -connected-components 8 null: |
    awk 'NR > 1 && $NF ~ /255,255,255|white/ && $(NF - 1) >= 200 {sub(/\+.*/, "", $2); print $2}'
}

# Takes screenshot $1 and is true when it shows $2 chick blobs of at most $3 pixels a side (a chick
# plus its grown edge), the tallest over $4; the sizes seen go to $work/sizes.txt.
chicks_sized() {
  local file=$1 want=$2 max=$3 least=$4 sizes tallest=0 count=0 w h
  shot "$file"
  sizes=$(chick_blob_sizes "$file")
  echo "$sizes" >"$work/sizes.txt"
  for size in $sizes; do
    w=${size%x*} h=${size#*x}
    [ "$w" -le "$max" ] && [ "$h" -le "$max" ] || return 1
    [ "$h" -gt "$tallest" ] && tallest=$h
    count=$((count + 1))
  done
  [ "$count" = "$want" ] && [ "$tallest" -gt "$least" ]
}

# True when every 2 x 2 block of image $1 on the even grid is one colour: halving and doubling it by
# sampling then gives the same picture.
whole_2x2_blocks() {
  convert "$1" -sample 50% -sample 200% "$1.blocks.png"
  [ "$(differing "$1" "$1.blocks.png")" = 0 ]
}

# The colour at x, y of an image, as RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' | head -1; }

# How many pixels of the colour RRGGBB an image (or its area WxH+X+Y) holds.
count_colour() {
  local image=$1 colour=$2 area=${3:-}
  local input=("$image")
  [ -n "$area" ] && input=("$image" -crop "$area" +repage)
  convert "${input[@]}" -depth 8 -format %c histogram:info:- | grep -i "#$colour " | awk -F: '{s+=$1} END {print s+0}'
}

# How many pixels have the colour RRGGBB in both images $1 and $2 at the same place.
count_colour_in_both() {
  local a=$1 b=$2 colour=$3
  convert "$a" -fill black +opaque "#$colour" -fill white -opaque "#$colour" "$a.mask.png"
  convert "$b" -fill black +opaque "#$colour" -fill white -opaque "#$colour" "$b.mask.png"
  convert "$a.mask.png" "$b.mask.png" -compose multiply -composite "$a.both.png"
  count_colour "$a.both.png" FFFFFF
}

# --- running a case ----------------------------------------------------------------------------

# What a failed case saw: the tail of every log in its folder and of the server's, and the folder
# itself, kept with its last screenshot.
e2e_report() {
  local file
  # Where sway had put every window, for a case that failed on Wayland.
  on_wayland && swaymsg -t get_tree >"$work/sway-tree.json" 2>&1
  {
    echo "--- what case $e2e_case saw"
    for file in "$work"/*.err "$work"/*.out "$work"/*.log "$work"/*.txt ${MIRTE_SERVER_LOG:-}; do
      [ -s "$file" ] || continue
      echo "--- $file (last 30 lines)"
      tail -n 30 "$file" | cut -c1-400
    done
    local kept last
    kept=$(mktemp -d "${TMPDIR:-/tmp}/mirte-e2e-$e2e_case.XXXXXX") &&
      cp -a "$work/." ${MIRTE_SERVER_LOG:-} "$kept/" 2>/dev/null
    chmod -R a+rX "$kept" 2>/dev/null
    last=$(find "$kept" -maxdepth 1 \( -name '*.png' -o -name '*.ppm' \) -printf '%T@ %p\n' 2>/dev/null | sort -n | tail -1 | cut -d' ' -f2-)
    echo "--- the case's folder is kept in $kept${last:+; its last screenshot: $last}"
  } >&2
}

e2e_finish() {
  local status=$? p command
  # (The report first, while the case's windows are still there to be seen.)
  if [ "$status" -ne 0 ] && [ -n "$work" ]; then e2e_report; fi
  for command in "${e2e_cleanup[@]}"; do eval "$command"; done
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  [ -n "$work" ] && rm -rf "$work"
  exit "$status"
}

# Makes a folder of the case's inside the folder $1 (one of the build's) and sets private_dir to its
# real path; it is removed at the end. For a copy of the program with its module: the module is loaded
# only from folders that nobody but root and the program's owner may write, all the way up to /, and the
# system's temporary folder, where $work is, may be written by anyone.
private_folder() {
  private_dir=$(mktemp -d -p "$1") || fail "cannot make a folder in $1"
  chmod 755 "$private_dir"
  private_dir=$(realpath "$private_dir")
  e2e_cleanup+=("rm -rf '$private_dir'")
}

# Runs case $1 of the calling script in a folder of its own ($work, readable by the test user),
# with settings of its own so the user's file is never read or written.
e2e_main() {
  e2e_case=${1:-}
  declare -F "case_$e2e_case" >/dev/null || fail "unknown case '$e2e_case'"
  shift
  work=$(mktemp -d)
  chmod 755 "$work"
  e2e_started=${EPOCHREALTIME/./}
  trap e2e_finish EXIT
  export XDG_CONFIG_HOME=$work/config
  settings_file=$XDG_CONFIG_HOME/mirte/MIRTE03.INI
  "case_$e2e_case" "$@"
  echo "PASS: $e2e_case"
}
