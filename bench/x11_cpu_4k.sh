#!/usr/bin/env bash
# bench/x11_cpu.sh on a 3840x2160 screen. Usage: bench/x11_cpu_4k.sh [BUILD_DIR] [SECONDS]
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/x11_cpu.sh" "${1:-$here/../build}" "${2:-20}" 3840x2160
