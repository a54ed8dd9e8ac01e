#!/bin/bash
# The check step of action.yml: runs the CLI in $CLI_DIR on the mod with the
# action's inputs, which come in the environment (QUILVEX_*), never inside the
# script's text, so that no input can become a command of the shell.
set -euo pipefail
args=(--check --format github --report "${QUILVEX_REPORT:-creature-values.html}")
if [ -n "${QUILVEX_TOLERANCE:-}" ]; then args+=(--tolerance "$QUILVEX_TOLERANCE"); fi
if [ -n "${QUILVEX_MAX_WARNINGS:-}" ]; then args+=(--max-warnings "$QUILVEX_MAX_WARNINGS"); fi
case "${QUILVEX_BALANCE:-false}" in
  true) args+=(--balance) ;;
  false | "") ;;
  *)
    echo "::error title=Quilvex Balancer::the input balance must be true or false"
    exit 64
    ;;
esac
args+=(--mod "${QUILVEX_MOD:-.}")
exec "$CLI_DIR/quilvex-balancer-cli" "${args[@]}"
