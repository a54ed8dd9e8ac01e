#!/bin/bash
# A creature file with a twin that differs only in case (a.json and A.json, as
# a host folder under wine can hold), run by the Windows command line: the file
# keeps its name at every moment, gets the bytes the Linux build writes, its
# twin is left alone, and no name of ours stays. A replace in two renames lost
# a.json here: the second rename failed once the first had moved it out.
#   case_twin_check.sh WORK_DIR CREATURE_FILE LINUX_CLI -- WINDOWS_COMMAND...
set -euo pipefail
work=$1 creature=$2 linux=$3
shift 4
rm -rf "$work"
mkdir -p "$work/twins" "$work/plain"
cp "$creature" "$work/twins/a.json"
(cat "$creature"; echo "// the twin") >"$work/twins/A.json"
cp "$creature" "$work/plain/a.json"
chmod u+w "$work/twins/a.json" "$work/twins/A.json" "$work/plain/a.json"
cp "$work/twins/A.json" "$work/twin-before"
"$linux" "$work/plain/a.json" >/dev/null
fail() { echo "case twin check: $*" >&2; ls -la "$work/twins" >&2; exit 1; }
(cd "$work/twins" && "$@" a.json >/dev/null) || fail "the run failed"
[[ -f $work/twins/a.json ]] || fail "a.json lost its name"
cmp -s "$work/twins/a.json" "$work/plain/a.json" || fail "a.json does not hold the result"
cmp -s "$work/twins/a.json_back" "$creature" || fail "the backup is not the original"
cmp -s "$work/twins/A.json" "$work/twin-before" || fail "the twin A.json was changed"
[[ $(ls -A "$work/twins" | tr '\n' ' ') == "A.json a.json a.json_back " ]] ||
  fail "a name other than the file, its twin and its backup was left"
echo "case twin check: a.json kept its name and took the result, A.json is as it was"
