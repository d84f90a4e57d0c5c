#!/usr/bin/env bash
# Called by run.sh with the build folder. On the first run, creates the working
# database <build>/bin/Dados/DBEMPRESA.FDB from the reference script beside the
# executable, through isql-fb on the embedded engine, by the helper the build
# makes beside the program. An existing database is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
BIN_DIR="$BUILD_DIR/bin"
SCRIPT="$BIN_DIR/DBEMPRESA.sql"
[ -f "$SCRIPT" ] || SCRIPT="db/DBEMPRESA.sql"
DATA_DIR="$BIN_DIR/Dados"
DATABASE="$DATA_DIR/DBEMPRESA.FDB"

[ -e "$DATABASE" ] && exit 0
if ! command -v isql-fb >/dev/null 2>&1; then
  echo "prepare-run: isql-fb not found; run scripts/install-deps.sh" >&2
  exit 1
fi
if [ ! -x "$BIN_DIR/vx_createdb" ]; then
  echo "prepare-run: $BIN_DIR/vx_createdb not found; build first (scripts/build.sh)" >&2
  exit 1
fi
mkdir -p "$DATA_DIR"
DATABASE_ABS="$(cd "$DATA_DIR" && pwd)/DBEMPRESA.FDB"
# Built under a temporary name and moved into place only when complete, so an
# interrupted first run never leaves a half-made database behind.
PARTIAL="$DATABASE_ABS.creating"
rm -f "$PARTIAL"

# The program's own routine makes it (build/bin/vx_createdb): the script's
# create line is rewritten to name the file, then isql runs the script.
trap 'rm -f "$PARTIAL"' EXIT
echo "prepare-run: creating $DATABASE"
if ! "$BIN_DIR/vx_createdb" "$SCRIPT" "$PARTIAL"; then
  echo "prepare-run: the database could not be created from $SCRIPT" >&2
  exit 1
fi
mv "$PARTIAL" "$DATABASE_ABS"
