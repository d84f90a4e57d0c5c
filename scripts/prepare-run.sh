#!/usr/bin/env bash
# Called by run.sh with the build folder. On the first run, creates the working
# database <build>/bin/Dados/DBEMPRESA.FDB from the reference script beside the
# executable, through isql-fb on the embedded engine. An existing database is
# never touched.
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
mkdir -p "$DATA_DIR"
DATABASE_ABS="$(cd "$DATA_DIR" && pwd)/DBEMPRESA.FDB"

# The script's create line names a bare file; point it at the working
# database (a single quote in the path is doubled for SQL).
TMP_SCRIPT="$(mktemp)"
trap 'rm -f "$TMP_SCRIPT"' EXIT
QUOTED_PATH=${DATABASE_ABS//\'/\'\'}
while IFS= read -r line || [ -n "$line" ]; do
  if [[ "${line^^}" == *"CREATE DATABASE"* ]]; then
    printf "CREATE DATABASE '%s' PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1252;\n" "$QUOTED_PATH"
  else
    printf '%s\n' "$line"
  fi
done <"$SCRIPT" >"$TMP_SCRIPT"

echo "prepare-run: creating $DATABASE"
if ! isql-fb -user SYSDBA -q -b -i "$TMP_SCRIPT"; then
  rm -f "$DATABASE"
  echo "prepare-run: the database could not be created from $SCRIPT" >&2
  exit 1
fi
