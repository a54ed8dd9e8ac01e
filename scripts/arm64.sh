#!/bin/bash
# arm64 for real: cross-builds text/, files/, values/, engine/, cli/ and their GoogleTest
# tests for arm64 Linux (GoogleTest built from Debian's sources with the cross compiler),
# runs the tests under qemu-aarch64, and checks that the arm64 CLI gives every
# corpus file the same result and backup as the x86-64 build. There long double
# is IEEE quad, so the engine computes in its software extended type.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

packages=(g++-aarch64-linux-gnu qemu-user googletest)
bash scripts/install-packages.sh "${packages[@]}"

jobs=${QUILVEX_JOBS:-$(nproc)}  # QUILVEX_JOBS limits the build and test jobs
toolchain=$PWD/cmake/aarch64-linux-gnu.cmake
out=$PWD/build/arm64

cmake -S /usr/src/googletest -B "$out/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$out/googletest-install" \
  >/dev/null
cmake --build "$out/googletest" -j"$jobs"
cmake --install "$out/googletest" >/dev/null

cmake -S . -B "$out/quilvex" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILVEX_WERROR=ON -DQUILVEX_BUILD_APP=OFF \
  -DCMAKE_PREFIX_PATH="$out/googletest-install"
cmake --build "$out/quilvex" -j"$jobs"
# GoogleTest's static link warns that getaddrinfo needs glibc at run time; the
# tests never stream results over the network, so that part is never called.
readelf -h "$out/quilvex/cli/quilvex-balancer-cli" | grep -E 'Class|Machine'
ctest --test-dir "$out/quilvex" --output-on-failure -j"$jobs"

# The x86-64 CLI of the README's test command, built here if it is missing.
if [[ ! -x build/release/cli/quilvex-balancer-cli ]]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILVEX_WERROR=ON >/dev/null
  cmake --build build/release -j"$jobs" --target quilvex-balancer-cli
fi
bash scripts/compare-corpus.sh "$out/corpus" -- "$PWD/build/release/cli/quilvex-balancer-cli" \
  -- qemu-aarch64 "$out/quilvex/cli/quilvex-balancer-cli"
