#!/usr/bin/env bash
# Builds a separate tree with the address and undefined-behaviour sanitizers,
# runs the whole test suite in it, then runs every fuzz target for a number of
# seconds. Too slow for CI; run it by hand before a release or after touching a
# reader.
#
#   scripts/test-sanitizers.sh [fuzz-seconds (default 180)] [build-dir (default build-san)] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=${1:-180}
BUILD_DIR=${2:-build-san}
JOBS=${3:-$(nproc)}
ROOT=$PWD
START=$(date +%s)

export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_C_FLAGS="$SAN" \
    -DCMAKE_EXE_LINKER_FLAGS="$SAN" -DCMAKE_SHARED_LINKER_FLAGS="$SAN" >/dev/null
fi
cmake --build "$BUILD_DIR" -- -j"$JOBS"

# Leaks only inside the Firebird client and known false positives are
# suppressed (scripts/lsan.supp says why for each line).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
(cd "$BUILD_DIR" && ctest -j"$JOBS" --timeout 1800 --output-on-failure)

# The fuzz targets (libFuzzer, clang) in their own folder; every target runs
# for FUZZ_SECONDS and a crash stops the script with the input kept.
FUZZ_DIR="$BUILD_DIR/fuzz"
if command -v clang++ >/dev/null; then
  cmake -S tests/fuzz -B "$FUZZ_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DVX_SOURCE_DIR="$ROOT" -DVX_BUILD_DIR="$ROOT/build" >/dev/null
  cmake --build "$FUZZ_DIR" -- -j"$JOBS"
  for target in "$FUZZ_DIR"/*_fuzz; do
    name=$(basename "$target")
    corpus="$FUZZ_DIR/corpus-$name"
    mkdir -p "$corpus"
    echo "== $name: $FUZZ_SECONDS s"
    (cd "$FUZZ_DIR" && "$target" -max_total_time="$FUZZ_SECONDS" -max_len=400000 -rss_limit_mb=4096 "$corpus")
  done
else
  echo "clang++ not found: fuzz targets skipped" >&2
fi
echo "Sanitizer run finished in $(( $(date +%s) - START )) s"
