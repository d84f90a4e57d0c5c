#!/usr/bin/env bash
# Runs the test programs of the platform and framework layers, each whole in
# one process, under valgrind's memcheck, and prints a line per program: its
# tests and memcheck's error count. Reports inside the libraries the tests run
# over (the database engine, the toolkit's process waits) are suppressed, and
# scripts/valgrind.supp says why for each. Slow (an hour or more on two
# cores); not part of `make test`.
#
#   scripts/test-valgrind.sh [build-dir (default build)] [programs...]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD_DIR=${1:-build}
[ $# -gt 0 ] && shift
PROGRAMS=("$@")
if [ ${#PROGRAMS[@]} -eq 0 ]; then
  PROGRAMS=(test_rtl test_db test_ui test_report test_chart test_os test_net test_framework_core test_framework)
fi
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 1; }
scripts/build.sh "$BUILD_DIR" "${PROGRAMS[@]}"
OUT="$ROOT/$BUILD_DIR/valgrind"
mkdir -p "$OUT" "$ROOT/$BUILD_DIR/testtmp"
# The toolkit's regular expressions run as generated code, whose reads
# memcheck cannot follow: they run interpreted here.
export QT_QPA_PLATFORM=offscreen VX_TEST_TMP="$ROOT/$BUILD_DIR/testtmp" QT_ENABLE_REGEXP_JIT=0
# Memcheck works out x87 long doubles in 64 bits only, so the rounding that
# leans on their 80 bits comes out otherwise under it: that test runs in the
# normal suite alone.
filter() {
  case "$1" in
  test_framework_core) echo "--gtest_filter=-MathTest.ArredondarOfNonFiniteValues" ;;
  esac
}
STATUS=0
SUMMARY=()
for p in "${PROGRAMS[@]}"; do
  log="$OUT/$p.log"
  rc=0
  # Children that a test forks stay under memcheck and write to the same log.
  (cd "$BUILD_DIR" && valgrind --error-exitcode=99 --num-callers=30 --suppressions="$ROOT/scripts/valgrind.supp" \
    "bin/$p" $(filter "$p") >"$log" 2>&1) || rc=$?
  tests=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran.*/\1/p' "$log" | tail -n 1)
  failed=$({ grep -E '^\[  FAILED  \] [A-Za-z].* \([0-9]+ ms\)$' "$log" || true; } | sort -u | wc -l)
  errors=$(sed -n 's/^==[0-9]*== ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | awk '{s+=$1} END {print s+0}')
  SUMMARY+=("$(printf '%-22s %5s tests  %3s failed  %5s memcheck errors  (exit %s)' "$p" "${tests:-?}" "$failed" "$errors" "$rc")")
  [ "$rc" -eq 0 ] || STATUS=1
done
echo "== memcheck"
for line in "${SUMMARY[@]}"; do echo "$line"; done
exit $STATUS
