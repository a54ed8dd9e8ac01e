#!/bin/bash
# Checks the formula's power against MPFR for every base from 1 to 2^31 - 1 and
# both exponents (minutes on 8 cores). Usage: scripts/check-pow.sh [THREADS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
threads=${1:-8}
cmake -S . -B build/pow-check -DCMAKE_BUILD_TYPE=Release -DQUILVEX_BUILD_APP=OFF >/dev/null
cmake --build build/pow-check -j"$threads" --target exact_pow_all >/dev/null
time build/pow-check/tests/exact_pow_all "$threads"
