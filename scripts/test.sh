#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the unit and X11 tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh

jobs=$(nproc)
cmake -S . -B build -DMIRTE_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DMIRTE_SANITIZE=ON -DMIRTE_BENCH=OFF -DMIRTE_TOOLS=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -L 'unit|x11'
