#!/usr/bin/env bash
# Builds the fuzz target with clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# the whole library instrumented for coverage) and runs it for the given number of seconds on
# the corpus in build-fuzz/corpus, seeded from the regress tree and the examples. A crash, a hang, a
# leak or a sanitizer report fails the run; the input that caused it is left in
# build-fuzz/artifacts. WEM_FUZZ_DIR names another build directory.
# Usage: tools/fuzz.sh [seconds] [extra libFuzzer flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
shift || true
dir=${WEM_FUZZ_DIR:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEM_FUZZ=ON \
  -DWEM_TESTS=OFF -DWEM_SANITIZE=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target fuzz_wem

rm -rf "$dir/seeds"
perl fuzz/mkseeds.pl "$dir/seeds"
mkdir -p "$dir/corpus" "$dir/artifacts"

# Standard input is closed off so that a document naming /dev/stdin cannot wait on a console.
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$dir/fuzz_wem" -dict=fuzz/dict -max_len=4096 -timeout=30 -rss_limit_mb=3072 \
  -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$dir/artifacts/" \
  "$@" "$dir/corpus" "$dir/seeds" </dev/null
