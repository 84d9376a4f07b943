#!/usr/bin/env bash
# Builds wem twice, optimised and with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test on both builds, turning the tests on in a build directory that the README's first
# command configured without them. Any failure or sanitizer report fails the run, and so does
# finding no tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DWEM_TESTS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEM_SANITIZE=ON -DWEM_TESTS=ON
cmake --build build-san -j"$jobs"
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-san --output-on-failure --no-tests=error -j"$jobs"
