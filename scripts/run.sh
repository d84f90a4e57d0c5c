#!/usr/bin/env bash
# Starts the program from the build folder. Without a display it starts under
# a virtual X server and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
# What follows the build folder goes to the program (e.g. CFG=<file>).
[ $# -gt 0 ] && shift
BIN="$BUILD_DIR/bin/tervalo"
[ -f scripts/prepare-run.sh ] && bash scripts/prepare-run.sh "$BUILD_DIR"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program under a virtual X server (xvfb-run)."
  exec xvfb-run -a "$BIN" "$@"
fi
exec "$BIN" "$@"
