#!/bin/bash
# Installs what is missing, builds both programs, the window and the command
# line, and starts the window. Where there is no display the window says so and
# exits with 1; the command line needs none.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$(nproc)" --target quilvex-balancer quilvex-balancer-cli
echo "Built the window, build/release/app/quilvex-balancer, and the command line,"
echo "build/release/cli/quilvex-balancer-cli."
status=0
build/release/app/quilvex-balancer || status=$?
if [ "$status" -ne 0 ]; then
  echo "The window could not start. The command line works without a display:"
  echo "    build/release/cli/quilvex-balancer-cli --dry-run --mod path/to/your-mod"
fi
exit "$status"
