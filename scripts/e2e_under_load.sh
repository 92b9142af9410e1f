#!/usr/bin/env bash
# Shows that the end-to-end cases do not fail by chance: runs each end-to-end label with
# `ctest --repeat until-fail:N` (20 by default) and as many parallel jobs as the test command uses,
# while one busy loop per core keeps every core loaded, and prints for each label how many tests
# passed every run and which failed in which run. Not part of the test command: a full round takes
# well over an hour on two cores.
#   scripts/e2e_under_load.sh [-n RUNS] [-l LOOPS] [LABEL...]
# Labels: x11, wayland and install (build/), win32 (the Windows driver cases, build-windows/), web (the
# page in Chromium, build-web/); all five by default. -l sets the number of busy loops (one per core by default; 0 when another run of
# this script already loads the machine). Run ./scripts/test.sh first for the builds. A failing run prints what it saw
# (tests/e2e/lib.sh); the whole output of each label is kept in build*/e2e-under-load-LABEL.log.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=20
loops=$(nproc)
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    -l) loops=$2; shift 2 ;;
    *) break ;;
  esac
done
labels=("$@")
[ ${#labels[@]} -gt 0 ] || labels=(x11 wayland install win32 web)

busy=()
stop_load() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null; }
trap stop_load EXIT
for _ in $(seq 1 "$loops"); do
  (while :; do :; done) &
  busy+=($!)
done

summary=()
status=0
for label in "${labels[@]}"; do
  build=build
  [ "$label" = win32 ] && build=build-windows
  [ "$label" = web ] && build=build-web
  [ -f "$build/CTestTestfile.cmake" ] || { echo "no $build/: run ./scripts/test.sh first" >&2; exit 2; }
  log=$build/e2e-under-load-$label.log
  echo "== $label: every test until it fails, at most $runs runs, $(nproc) jobs, $loops busy loops"
  start=$SECONDS
  ctest --test-dir "$build" -L "^$label\$" --repeat "until-fail:$runs" -j "$(nproc)" --output-on-failure \
    >"$log" 2>&1
  # One "Test #N: name ... Passed|Failed" line per run of a test.
  line=$(awk -v runs="$runs" -v label="$label" -v seconds=$((SECONDS - start)) '
    /Test +#[0-9]+: / {
      name = $0; sub(/.*Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
      if (!(name in count)) order[++n] = name
      count[name]++
      if ($0 ~ /\*\*\*|Failed|Timeout|Exception/) failed[name] = count[name]
    }
    END {
      whole = 0; bad = ""
      for (i = 1; i <= n; i++) {
        t = order[i]
        if (t in failed) bad = bad sprintf("\n    %s failed in run %d", t, failed[t])
        else if (count[t] >= runs) whole++
        else bad = bad sprintf("\n    %s ran only %d times", t, count[t])
      }
      printf "%s: %d of %d tests passed %d of %d runs (%d s)%s", label, whole, n, runs, runs, seconds, bad
    }' "$log")
  echo "$line"
  summary+=("$line")
  grep -q ' tests passed\| 0 tests failed' "$log" || status=1
  [[ $line == *"failed in run"* || $line == *"ran only"* || $line == *": 0 of 0 tests"* ]] && status=1
done
echo "== summary"
printf '%s\n' "${summary[@]}"
exit "$status"
