#!/bin/bash
# The Windows command line under wine keeps a creature file's permission bits
# on the result and on a copied backup. wine gives a new file the bits its
# server's umask gives, reads them back as an access list that has no group
# in it, and turns a list it is given into bits by a rule that gives the group
# the owner's rights, execution too: the list set on a new file that read
# back as the original's already made 0644 0775 and 0600 0770. Each case runs
# under a server whose umask gives a new file the original's bits; under any
# other, wine's mapping decides (the README says what holds).
#   wine_modes_check.sh WORK_DIR CREATURE_FILE -- WINDOWS_COMMAND...
set -euo pipefail
work=$1 creature=$2
shift 3
fail() { echo "wine modes check: $*" >&2; exit 1; }
# The server that creates the files, started again under the umask asked.
serve() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  (umask "$1" && wineserver -p </dev/null >/dev/null 2>&1)
}
callerMask=$(umask)
for case in 022:644:one 022:644:two 077:600:one 077:600:two 002:664:one; do
  IFS=: read -r mask mode names <<<"$case"
  serve "$mask"
  dir=$work/$mask-$mode-$names
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$creature" "$dir/x.json"
  chmod "$mode" "$dir/x.json"
  # A file of two names gets a copied backup.
  [[ $names == two ]] && ln "$dir/x.json" "$dir/other.json"
  (cd "$dir" && "$@" x.json >/dev/null) || fail "$case: the run failed"
  cmp -s "$dir/x.json" "$creature" && fail "$case: the file was not rewritten"
  for file in x.json x.json_back; do
    got=$(stat -c %a "$dir/$file")
    [[ $got == "$mode" ]] || fail "$case: $file is $got, not $mode"
  done
done
serve "$callerMask"
echo "wine modes check: the result and the backup keep 0644, 0600 and 0664"
