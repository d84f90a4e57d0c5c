#!/usr/bin/env bash
# Runs the whole test suite on the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
# The fuzz projects some tests build go through the same compiler cache.
. scripts/ccache-env.sh
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure -j"$(nproc)" --timeout 600
