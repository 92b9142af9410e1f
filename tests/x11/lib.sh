# Helpers for the end-to-end cases: waiting for windows, screenshots and their pixels, processes.
# Sourced by the case scripts; every helper fails loudly so a case never passes by accident.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs "$@" until it succeeds, trying again every 50 ms for up to $1 seconds (and once more at the
# deadline); then fails with "$2 did not happen". Not for use inside $(...): fail ends only the subshell.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  while :; do
    "$@" && return 0
    [ "$SECONDS" -ge "$deadline" ] && break
    sleep 0.05
  done
  "$@" || fail "$what did not happen within ${limit}s"
}

# The first window of this WM_CLASS class (exact), waiting up to about 10 s.
wait_for_class() {
  local id
  for _ in $(seq 1 200); do
    id=$(xdotool search --class "^$1\$" 2>/dev/null | head -1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

# True when no window of this class exists.
no_window_of_class() { [ -z "$(xdotool search --class "^$1\$" 2>/dev/null)" ]; }

# Waits up to about 5 s until no window of this class is left (the server frees a closed client's
# windows a moment after the process ends).
wait_no_class() {
  for _ in $(seq 1 100); do no_window_of_class "$1" && return 0; sleep 0.05; done
  fail "a window of class $1 is still there"
}

# The size of window $1, as WxH.
window_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# Saves a screenshot of the root (or of window $2) to $1.
shot() {
  local target=${2:-root}
  [ -n "$target" ] || fail "screenshot of an unknown window"
  import -window "$target" "$1" 2>/dev/null || fail "screenshot failed"
}

# True when a new screenshot of the root, saved to $2, differs from image $1 (for wait_until).
shot_differs() {
  shot "$2"
  [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" -gt 0 ]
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

# Waits up to $2 seconds (default 10) for our child $1 to end and sets exit_code; fails on a timeout.
# (Not in a $(...) subshell: only the shell that started a process can read its exit code.)
wait_exit() {
  local pid=$1 limit=${2:-10}
  for _ in $(seq 1 $((limit * 20))); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; exit_code=$?; return 0; fi
    sleep 0.05
  done
  local command
  command=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)
  kill -9 "$pid" 2>/dev/null
  fail "process $pid ($command) still running after ${limit}s"
}

# Fails unless process $1 is still running.
still_running() { kill -0 "$1" 2>/dev/null || fail "${2:-process} ended too early"; }

expect_eq() { [ "$1" = "$2" ] || fail "${3:-value}: expected '$2', got '$1'"; }

# Writes the settings file the saver reads ($XDG_CONFIG_HOME/mirte/MIRTE03.INI): Speed, Number,
# BkGround.
settings() {
  mkdir -p "$XDG_CONFIG_HOME/mirte"
  printf '[MIRTE03]\r\nSpeed=%s\r\nNumber=%s\r\nBkGround=%s\r\n' "$1" "$2" "$3" >"$XDG_CONFIG_HOME/mirte/MIRTE03.INI"
}
