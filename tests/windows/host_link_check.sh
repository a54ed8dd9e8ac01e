#!/bin/bash
# A creature file reached through a symbolic link, run by the Windows command
# line under wine (which shows a link to a host file as a plain file): the link
# must stay a link, its target must get the bytes the Linux build writes, and
# the backup must go beside the link as a plain file.
#   host_link_check.sh WORK_DIR CREATURE_FILE LINUX_CLI -- WINDOWS_COMMAND...
set -euo pipefail
work=$1 creature=$2 linux=$3
shift 4
rm -rf "$work"
mkdir -p "$work/mod" "$work/store" "$work/plain"
cp "$creature" "$work/store/x.json"
cp "$creature" "$work/plain/x.json"
chmod u+w "$work/store/x.json" "$work/plain/x.json"
ln -s ../store/x.json "$work/mod/x.json"
"$linux" "$work/plain/x.json" >/dev/null
(cd "$work/mod" && "$@" x.json >/dev/null)
fail() { echo "link check: $*" >&2; exit 1; }
[[ -L $work/mod/x.json && $(readlink "$work/mod/x.json") == ../store/x.json ]] ||
  fail "the link was replaced"
cmp -s "$work/store/x.json" "$work/plain/x.json" || fail "the link's target did not get the result"
[[ -f $work/mod/x.json_back && ! -L $work/mod/x.json_back ]] || fail "no plain backup beside the link"
cmp -s "$work/mod/x.json_back" "$creature" || fail "the backup is not the original"
[[ $(ls -A "$work/store") == x.json ]] || fail "a stray file was left beside the target"
echo "link check: the link stays, its target has the result, the backup is beside it"
