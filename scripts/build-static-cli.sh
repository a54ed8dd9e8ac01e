#!/bin/bash
# Builds the command line linked statically (-DQUILVEX_STATIC_CLI=ON), which
# needs no shared library, and copies it to OUT_DIR (BUILD_DIR/bin):
#   scripts/build-static-cli.sh [BUILD_DIR [OUT_DIR]]
# Also run by the GitHub Action on its runner (Debian or Ubuntu), where it
# installs the few packages it needs with sudo.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build/static}
out=${2:-$build/bin}
bash "$src/scripts/install-packages.sh" cmake make g++ rapidjson-dev
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILVEX_STATIC_CLI=ON \
  -DQUILVEX_BUILD_APP=OFF -DQUILVEX_BUILD_TESTS=OFF ${QUILVEX_WERROR:+-DQUILVEX_WERROR=ON} >/dev/null
cmake --build "$build" -j"${QUILVEX_JOBS:-$(nproc)}" --target quilvex-balancer-cli
mkdir -p "$out"
cp "$build/cli/quilvex-balancer-cli" "$out/"
