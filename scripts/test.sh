#!/bin/bash
# Installs what is missing, builds, and runs every test: once in an optimised
# build, once more computing in the software extended type, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${QUILVEX_JOBS:-$(nproc)}  # QUILVEX_JOBS limits the build and test jobs

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILVEX_WERROR=ON \
  -DQUILVEX_BUILD_BENCH=ON
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

# Once more computing in the software extended type, as builds whose long double
# is not the x87 format do; its CLI must give the corpus the same bytes.
cmake -S . -B build/soft -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILVEX_WERROR=ON \
  -DQUILVEX_SOFT_EXTENDED=ON
cmake --build build/soft -j"$jobs"
ctest --test-dir build/soft --output-on-failure -j"$jobs"
bash scripts/compare-corpus.sh build/soft/corpus -- "$PWD/build/release/cli/quilvex-balancer-cli" \
  -- "$PWD/build/soft/cli/quilvex-balancer-cli"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILVEX_WERROR=ON -DQUILVEX_SANITIZE=ON
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

bash tests/fuzz/fuzz.sh 60
