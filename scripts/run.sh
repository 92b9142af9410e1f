#!/usr/bin/env bash
# Builds mirte and starts the saver on the current display (X11, or a Wayland saver window in a
# Wayland session). Extra arguments go to mirte (for example /c for the settings dialog, or
# /p <window id> for a preview).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh run
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "mirte: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session" >&2
  exit 1
fi
exec ./build/mirte "${@:-/s}"
