#!/usr/bin/env bash
# Called by run.sh with the build folder: checks that the program can start.
# The program makes its own working database on its first start
# (<build>/bin/Dados/DBEMPRESA.FDB, from the DBEMPRESA.sql the build puts
# beside the executable), through isql-fb on the embedded engine.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
BIN_DIR="$BUILD_DIR/bin"

if [ ! -x "$BIN_DIR/tervalo" ]; then
  echo "prepare-run: $BIN_DIR/tervalo not found; build first (scripts/build.sh)" >&2
  exit 1
fi
if [ ! -e "$BIN_DIR/Dados/DBEMPRESA.FDB" ] && ! command -v isql-fb >/dev/null 2>&1; then
  echo "prepare-run: isql-fb not found (the first start needs it); run scripts/install-deps.sh" >&2
  exit 1
fi
