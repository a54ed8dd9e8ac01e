#!/bin/bash
# The first step of action.yml: where the CLI is kept on the runner, and the
# key of its cache, a hash of the files it is built from, so that a new
# version of the action builds anew and the same one is built once.
set -euo pipefail
if [ "${RUNNER_OS:-Linux}" != Linux ]; then
  echo "::error title=Quilvex Balancer::this action runs on Linux runners only"
  exit 1
fi
cd "$(dirname "$0")/.."
hash=$(find CMakeLists.txt cmake text files engine cli scripts/build-static-cli.sh -type f -print0 | LC_ALL=C sort -z |
  xargs -0 sha256sum | sha256sum | cut -c1-32)
echo "hash=$hash" >>"$GITHUB_OUTPUT"
echo "dir=$RUNNER_TEMP/quilvex-balancer-cli" >>"$GITHUB_OUTPUT"
