#!/bin/bash
# Builds the static command line and runs it in an empty chroot that holds only
# the program and a real mod repository (no loader, no library, no /etc): it must
# check and update the mod exactly as the dynamically linked one does, and name
# the owners of another user's file by their numbers without /etc/passwd.
#   scripts/test-static-cli.sh [DYNAMIC_CLI]   (as root; default build/release's)
set -euo pipefail
cd "$(dirname "$0")/.."
dynamic=$(realpath "${1:-build/release/cli/quilvex-balancer-cli}")
# The real mods beside the checkout; where they are not (a GitHub runner), the
# sample mod of the action's own workflow.
if [ -f ../shared/mods/TOP-MODS.txt ]; then
  mods=$(realpath ../shared/mods)
  list=$(cat "$mods/TOP-MODS.txt")
else
  mods=$PWD/tests/action
  list=sample-repo/sample-mod/mod.json
fi
QUILVEX_WERROR=1 bash scripts/build-static-cli.sh build/static >/dev/null
cli=build/static/bin/quilvex-balancer-cli

fail() { echo "static CLI: $*" >&2; exit 1; }
if readelf -d "$cli" | grep -q NEEDED || readelf -l "$cli" | grep -q INTERP; then
  fail "$cli needs a shared library or a loader"
fi

root=$(mktemp -d "$PWD/build/static/chroot.XXXXXX")
host=$(mktemp -d "$PWD/build/static/host.XXXXXX")
trap 'rm -rf "$root" "$host"' EXIT
chmod 755 "$root"  # mktemp's 0700 would keep the user without a name out
cp "$cli" "$root/quilvex-balancer-cli"

# Runs the static program in the chroot and the dynamic one in $host, each in the
# folder that holds the repository, and compares what each printed and returned.
compare() {
  local status=0 expected=0
  (cd "$host" && "$dynamic" "$@" >"$host.out" 2>"$host.err") || expected=$?
  timeout 120 chroot "$root" /quilvex-balancer-cli "$@" >"$root.out" 2>"$root.err" || status=$?
  [ "$status" -lt 64 ] || [ "$status" -eq 64 ] || fail "$* ended with status $status (a crash or a hang)"
  [ "$status" -eq "$expected" ] || fail "$*: status $status, the dynamic CLI's $expected"
  cmp -s "$host.out" "$root.out" || { diff "$host.out" "$root.out" | head; fail "$*: stdout differs"; }
  cmp -s "$host.err" "$root.err" || { diff "$host.err" "$root.err" | head; fail "$*: stderr differs"; }
  rm -f "$host.out" "$host.err" "$root.out" "$root.err"
}

checked=0
while IFS= read -r modjson; do
  name=${modjson%%/*}
  [ -d "$root/$name" ] || { cp -r "$mods/$name" "$root/"; cp -r "$mods/$name" "$host/"; }
  mod=$(dirname "$modjson")
  compare --check --mod "$mod"
  compare --balance --quiet --mod "$mod"  # writes: results and backups must match too
  diff -r "$host/$name" "$root/$name" >/dev/null || fail "$mod: the files written differ"
  checked=$((checked + 1))
done <<<"$list"
[ "$checked" -gt 0 ] || fail "no mod found in $mods"

# Another user's file, run by a user the chroot has no name for.
mkdir -m 1777 "$root/shared"
creature=$(find "$root" -path '*/creatures/*.json' | LC_ALL=C sort | head -1)
cp "$creature" "$root/shared/x.json"
chown 2000:2000 "$root/shared/x.json"
chmod 666 "$root/shared/x.json"
status=0
timeout 60 chroot --userspec=1000:1000 "$root" /quilvex-balancer-cli /shared/x.json \
  >"$root.out" 2>"$root.err" || status=$?
[ "$status" -eq 1 ] || fail "another user's file: status $status"
grep -qxF "x.json belongs to 2000:2000; a rewrite by 1000 would become 1000's. Run as 2000 or as root" "$root.err" ||
  { cat "$root.err"; fail "another user's file: no owners by number"; }
rm -f "$root.out" "$root.err"
echo "static CLI: no shared library; $checked mods checked and updated in an empty chroot as by the dynamic CLI"
