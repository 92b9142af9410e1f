#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for the given number of seconds
# (default 60), starting from the seeds in tests/fuzz/corpus/<target>/. Inputs that found new coverage
# are kept in build-fuzz/corpus/<target>/ for the next run; an input that breaks a property or trips a
# sanitizer is saved in build-fuzz/crashes/<target>/ and makes the script fail.
#   tests/fuzz/run.sh [seconds-per-target]
set -euo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/../.."
jobs=$(nproc)

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRTE_FUZZ=ON \
  -DMIRTE_TESTS=OFF -DMIRTE_BENCH=OFF -DMIRTE_TOOLS=OFF -DMIRTE_X11=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target mirte_fuzz

failed=()
for target in int_text ini_text command_line link_command; do
  corpus=build-fuzz/corpus/$target
  crashes=build-fuzz/crashes/$target
  log=build-fuzz/$target.log
  mkdir -p "$corpus" "$crashes"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$crashes/")
  [ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")
  status=0
  "build-fuzz/fuzz/${target}_fuzz" "${options[@]}" "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  # The last coverage line and the totals, e.g. "#1234 DONE cov: 321 ft: 654 corp: 42/1Kb ...".
  summary=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$target: ${runs:-?} runs; ${summary:-no coverage line}"
  if [ "$status" -ne 0 ]; then
    grep -E 'property broken|ERROR: |SUMMARY|Test unit written' "$log" || true
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found failures in: ${failed[*]} (logs in build-fuzz/*.log)" >&2
  exit 1
fi
