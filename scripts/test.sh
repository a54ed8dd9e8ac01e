#!/bin/bash
# Installs what is missing, builds, and runs every test: once in an optimised
# build, once under AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes
# for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILVEX_WERROR=ON \
  -DQUILVEX_BUILD_BENCH=ON
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILVEX_WERROR=ON -DQUILVEX_SANITIZE=ON
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

bash tests/fuzz/fuzz.sh 60
