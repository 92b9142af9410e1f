#!/usr/bin/env bash
# A desktop for the Windows programs' end-to-end cases: one Xvfb and one Wine prefix, shared by the
# cases (which run one at a time: they look windows up across the whole desktop).
#   desktop.sh DIR start          starts Xvfb (its display number goes to DIR/display) and warms the
#                                 prefix DIR/prefix, with a Japanese Gothic face for "MS PGothic"; as
#                                 root, mounts a small file system of its own at DIR/small-disk for the
#                                 cases that fill a disk
#   desktop.sh DIR run CMD ARGS   runs CMD (a Windows program) under Wine on that display, with
#                                 MIRTE_SMALL_DISK naming the small file system when there is one; when
#                                 it fails, prints the server's log and keeps a screenshot of the
#                                 desktop (exit code 77, a case that cannot run here, is no failure)
#   desktop.sh DIR stop           ends the prefix's programs and the server, and unmounts the small disk
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(realpath -m "$1")
action=$2
shift 2
wine_run=$here/wine_run.sh

case $action in
  start)
    mkdir -p "$dir"
    "$0" "$dir" stop || true
    mkfifo "$dir/display.fifo" 2>/dev/null || true
    # -br: a black root, so nothing is lit on the screen before our windows draw.
    setsid Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset -br 3>"$dir/display.fifo" \
      >"$dir/xvfb.log" 2>&1 </dev/null &
    echo $! >"$dir/xvfb.pid"
    number=""
    read -r -t 60 number <"$dir/display.fifo"
    rm -f "$dir/display.fifo"
    case $number in
      '' | *[!0-9]*)
        echo "desktop: Xvfb did not start" >&2
        cat "$dir/xvfb.log" >&2
        exit 1
        ;;
    esac
    echo "$number" >"$dir/display"
    "$wine_run" "$dir/prefix" --start
    export DISPLAY=":$number"
    # The dialog's face: map both of its names to VL PGothic, the Japanese Gothic face installed here.
    for name in 'MS PGothic' 'ＭＳ Ｐゴシック'; do
      "$wine_run" "$dir/prefix" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$name" /d 'VL PGothic' /f \
        >/dev/null
    done
    # The desktop's DPI as Wine makes it (96): a case that sets another and could not put it back (it
    # was ended from outside) leaves none behind for the next run.
    "$wine_run" "$dir/prefix" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
    # Likewise the user's AppData folder, which a case points at the small disk for a while.
    "$wine_run" "$dir/prefix" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
      /v AppData /t REG_EXPAND_SZ /d '%USERPROFILE%\AppData\Roaming' /f >/dev/null
    # 64 KiB of tmpfs: a case fills it to the last byte in no time (mount needs root; CI runs as root).
    if [ "$(id -u)" = 0 ]; then
      mkdir -p "$dir/small-disk"
      mount -t tmpfs -o size=64k,mode=0755 mirte-small-disk "$dir/small-disk"
    fi
    ;;
  run)
    DISPLAY=":$(cat "$dir/display")"
    export DISPLAY
    # What the desktop showed when the case failed, for the reader of the test's output: the driver
    # keeps the screen as it was at the failure (before it ends the case's programs), and the desktop
    # as it is after.
    kept=$(mktemp -d "${TMPDIR:-/tmp}/mirte-win32-case.XXXXXX")
    export MIRTE_FAILURE_SHOT=$kept/at-failure.bmp
    if mountpoint -q "$dir/small-disk" 2>/dev/null; then export MIRTE_SMALL_DISK=$dir/small-disk; fi
    code=0
    "$wine_run" "$dir/prefix" "$@" || code=$?
    if [ "$code" -eq 0 ] || [ "$code" -eq 77 ]; then
      rm -rf "$kept"
    else
      import -window root "$kept/after.png" 2>/dev/null || true
      {
        echo "--- exit code $code; the screen at the failure: $MIRTE_FAILURE_SHOT; the desktop after: $kept/after.png"
        # Every X client's windows, not only Wine's: a stray client of an earlier server with this
        # display number would cover the desktop too.
        echo "--- the X server's mapped top-level windows, top first"
        xwininfo -root -children 2>/dev/null | awk '/^ +0x/' | while read -r id rest; do
          if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "  $id $rest"; fi
        done
        echo "--- $dir/xvfb.log (last 20 lines)"
        tail -n 20 "$dir/xvfb.log"
      } >&2
    fi
    exit "$code"
    ;;
  stop)
    "$wine_run" "$dir/prefix" --stop || true
    if mountpoint -q "$dir/small-disk" 2>/dev/null; then umount "$dir/small-disk"; fi
    if [ -f "$dir/xvfb.pid" ]; then
      kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
      rm -f "$dir/xvfb.pid" "$dir/display"
    fi
    ;;
  *)
    echo "usage: desktop.sh DIR start|run CMD...|stop" >&2
    exit 2
    ;;
esac
