#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build, the web page (built with Emscripten, tested in
# Chromium headless against the Linux build's mirte-render), the unit and X11 tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows build with its unit tests and
# end-to-end cases under Wine, then the Windows release (the stripped mirte.scr, the MSI and the zip)
# with its cases (the MSI installed, run, upgraded and removed under Wine; the zip; signing), then a
# minute of fuzzing for each fuzz target.
# Each step is a CMake preset (CMakePresets.json); warnings are errors in all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh test

jobs=$(nproc)
for preset in linux web linux-asan windows windows-release; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
./tests/fuzz/run.sh 60
