#!/usr/bin/env bash
# Builds a separate tree with the address and undefined-behaviour sanitizers,
# runs the whole test suite in it, then runs every fuzz target for a number of
# seconds. Too slow for CI; run it by hand before a release or after touching a
# reader. The fuzz targets link the libraries of the normal build folder
# (build/), which the script builds first when fuzzing.
#
#   scripts/test-sanitizers.sh [fuzz-seconds (default 180)] [build-dir (default build-san)] [jobs (default: every core)]
#
# A fuzz time of 0 skips the fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=${1:-180}
BUILD_DIR=${2:-build-san}
JOBS=${3:-$(nproc)}
ROOT=$PWD
START=$(date +%s)

# The compiler cache is shared with the normal build and with every clone
# (paths are hashed relative to the checkout), so a second run, or a run from
# a fresh clone after one elsewhere, compiles only what changed.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # Sources in batches, as the normal build: the fuzz targets take their
  # libraries from build/, never from this tree. The headers are checked on
  # their own by the normal build.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_CHECK_HEADERS=OFF \
    -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_C_FLAGS="$SAN" \
    -DCMAKE_EXE_LINKER_FLAGS="$SAN" -DCMAKE_SHARED_LINKER_FLAGS="$SAN" >/dev/null
fi
cmake --build "$BUILD_DIR" -- -j"$JOBS"
BUILD_SECONDS=$(( $(date +%s) - START ))
echo "Sanitizer build finished after $BUILD_SECONDS s"

# Leaks only inside the Firebird client and known false positives are
# suppressed (scripts/lsan.supp says why for each line).
# intercept_tls_get_addr=0: the runtime's own record of dynamic thread-local
# blocks (those of libraries opened at run time, such as the database
# engine's plugins) comes out as a nonsense range on this C library, and the
# leak check at exit then crashes reading it ("Tracer caught signal 11"), so
# the check never ran for those tests. Without the record the blocks are
# still found through the thread's own vector of them, as any heap memory.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
SUITE=0
(cd "$BUILD_DIR" && ctest -j"$JOBS" --timeout 1800 --output-on-failure) 2>&1 | tee "$BUILD_DIR/suite.log" ||
  SUITE=$?
echo "Sanitizer suite finished after $(( $(date +%s) - START )) s (ctest status $SUITE)"

# The fuzz targets (libFuzzer, clang), each in its own folder; every target
# runs for FUZZ_SECONDS from its seeds. A crash keeps its input as
# <target>-crash-* in the fuzz folder; the other targets still run, and the
# summary at the end names it.
SUMMARY=()
CRASHES=0
if [ "$FUZZ_SECONDS" -gt 0 ]; then
  if ! command -v clang++ >/dev/null; then
    echo "clang++ not found: fuzz targets skipped" >&2
    exit 1
  fi
  # The targets link the normal build's libraries.
  JOBS=$JOBS scripts/build.sh build
  FUZZ_DIR="$ROOT/$BUILD_DIR/fuzz"
  # Only the folders built here: the reader's test also builds its target
  # under the fuzz folder (fuzz/leitor), and it must not run twice.
  outs=()
  for project in tests/fuzz tests/fiscal/dfe/fuzz tests/fiscal/nfse/fuzz; do
    out="$FUZZ_DIR/$(basename "$(dirname "$project")")-$(basename "$project")"
    cmake -S "$project" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVX_SOURCE_DIR="$ROOT" -DVX_BINARY_DIR="$ROOT/build" >/dev/null
    cmake --build "$out" -- -j"$JOBS"
    outs+=("$out")
  done
  echo "Fuzz targets built after $(( $(date +%s) - START )) s"
  seeds() {
    case "$1" in
    ini_fuzz) echo "$ROOT/tests/fuzz/seeds/ini $ROOT/fiscal/dfe/servicos" ;;
    pix_fuzz) echo "$ROOT/tests/fuzz/seeds/pix" ;;
    catalogue_fuzz) echo "$ROOT/tests/fixtures/datacase" ;;
    lerretorno_fuzz) echo "$ROOT/tests/fixtures/boleto" ;;
    leitor_fuzz) echo "$ROOT/tests/fixtures/dfe/fuzz -dict=$ROOT/tests/fiscal/dfe/fuzz/leitor.dict" ;;
    rtf_fuzz) echo "$ROOT/tests/fuzz/seeds/rtf -dict=$ROOT/tests/fuzz/rtf.dict" ;;
    etiqueta_fuzz) echo "$ROOT/tests/fuzz/seeds/etiqueta" ;;
    csv_fuzz) echo "$ROOT/tests/fuzz/seeds/csv" ;;
    mdfe_respostas_fuzz) echo "$ROOT/tests/fuzz/seeds/mdfe -dict=$ROOT/tests/fiscal/dfe/fuzz/leitor.dict" ;;
    sat_respostas_fuzz) echo "$ROOT/tests/fuzz/seeds/sat -dict=$ROOT/tests/fiscal/dfe/fuzz/leitor.dict" ;;
    nfser_fuzz) echo "$ROOT/tests/fuzz/seeds/nfser -dict=$ROOT/tests/fiscal/nfse/fuzz/respostas.dict" ;;
    # The answers' first character picks the provider here; the suite's
    # runner seeds with the right provider byte in front.
    *_fuzz) [ -d "$ROOT/tests/fixtures/nfse/respostas/${1%_fuzz}" ] &&
      echo "$ROOT/tests/fixtures/nfse/respostas/${1%_fuzz} -dict=$ROOT/tests/fiscal/nfse/fuzz/respostas.dict" ;;
    esac
  }
  # The label target lays text out in many fonts with one application for
  # the whole run; the font caches (the font library's and the toolkit's)
  # live until the process ends and are never freed, so the leak check at
  # exit would report them whatever the input. It runs without it.
  sem_vazamentos() {
    case "$1" in
    etiqueta_fuzz) echo ":detect_leaks=0" ;;
    esac
  }
  for target in $(for o in "${outs[@]}"; do ls "$o"/*_fuzz; done); do
    name=$(basename "$target")
    corpus="$FUZZ_DIR/corpus-$name"
    log="$FUZZ_DIR/$name.log"
    mkdir -p "$corpus"
    echo "== $name: $FUZZ_SECONDS s"
    status=0
    # shellcheck disable=SC2046 # the seed folders and options are separate words
    ASAN_OPTIONS="$ASAN_OPTIONS$(sem_vazamentos "$name")" "$target" -max_total_time="$FUZZ_SECONDS" -max_len=400000 -rss_limit_mb=4096 -timeout=60 \
      -print_final_stats=1 -artifact_prefix="$FUZZ_DIR/$name-" "$corpus" $(seeds "$name") >"$log" 2>&1 || status=$?
    tail -n 20 "$log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    # A target that stops before libFuzzer has taken in its seeds ("INITED")
    # failed for a reason of its own (its build, its setup, a seed it cannot
    # read): the readers were not fuzzed at all. One that returns without
    # having run its time ("Done ... runs") did not fuzz either. Both fail
    # the run, as a crash does.
    if [ "$status" -ne 0 ] && ! grep -q '^#[0-9]*[[:space:]]*INITED' "$log"; then
      CRASHES=$((CRASHES + 1))
      SUMMARY+=("$(printf '%-24s %12s executions  ABORTED on its seeds, not fuzzed (status %s, see %s)' "$name" "${runs:-?}" "$status" "$log")")
    elif [ "$status" -ne 0 ]; then
      CRASHES=$((CRASHES + 1))
      SUMMARY+=("$(printf '%-24s %12s executions  CRASH (status %s, see %s)' "$name" "${runs:-?}" "$status" "$log")")
    elif ! grep -q '^Done [0-9]* runs' "$log"; then
      CRASHES=$((CRASHES + 1))
      SUMMARY+=("$(printf '%-24s %12s executions  ENDED without fuzzing its time (see %s)' "$name" "${runs:-?}" "$log")")
    else
      SUMMARY+=("$(printf '%-24s %12s executions  0 crashes' "$name" "${runs:-?}")")
    fi
  done
fi

echo
echo "== Summary"
echo "Sanitizer build: $BUILD_SECONDS s"
sed -n 's/^\([0-9]*% tests passed.*\)$/Suite: \1/p' "$BUILD_DIR/suite.log"
sed -n '/^The following tests FAILED:/,$p' "$BUILD_DIR/suite.log" | grep -E '^[[:space:]]+[0-9]+ - ' |
  sed 's/^[[:space:]]*/  failed: /' || true
for line in "${SUMMARY[@]}"; do echo "$line"; done
echo "Sanitizer run finished in $(( $(date +%s) - START )) s"
[ "$SUITE" -eq 0 ] && [ "$CRASHES" -eq 0 ]
