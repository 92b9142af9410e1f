#!/usr/bin/env bash
# The page's cost, in one run: CPU of Chromium headless (all its processes) showing the page at 1920x1080,
# Speed 170, 15 chicks, star sky, in turns with the pages bench/web_cpu.mjs compares it with over ROUNDS
# rounds. (bench/x11_cost.sh gives the desktop saver's whole cost for the same settings.)
# Usage: bench/web_cpu.sh [BUILD_DIR] [WEB_BUILD_DIR] [SECONDS] [ROUNDS] [OTHER_SITE_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
web=$(cd "${2:-$here/../build-web}" && pwd)
seconds=${3:-20}
rounds=${4:-3}
[ -f "$web/site/mirte.wasm" ] || { echo "web_cpu: $web/site not built (cmake --build --preset web)" >&2; exit 1; }
node "$here/web_cpu.mjs" "$web/site" "$seconds" 1920x1080 "$rounds" ${5:+"$5"}
