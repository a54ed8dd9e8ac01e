#!/bin/bash
# Runs two builds of the CLI over their own copy of every file of ../shared/corpus,
# one file a run, with and without --balance, and checks that every result, every
# backup, every message and every exit status is byte-identical.
# Usage: scripts/compare-corpus.sh REFERENCE_CLI OTHER_CLI [LAUNCHER...]
# A launcher (such as qemu-aarch64) runs the other CLI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$(cd "$root/../shared/corpus" && pwd)
reference=$(realpath "$1")
other=$(realpath "$2")
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run SIDE MODE COMMAND...: every corpus file through COMMAND in SIDE/MODE, with
# the run's stdout, stderr and exit status kept beside the copy in SIDE/MODE/log.
run() {
  local dir=$work/$1/$2
  shift 2
  mkdir -p "$dir/log"
  cp -r "$corpus" "$dir/corpus"
  (cd "$dir/corpus" && find . -type f -print0) | sort -z |
    (cd "$dir" && xargs -0 -P"${QUILVEX_JOBS:-$(nproc)}" -I{} bash -c '
      file=corpus/$1; log=log/$(printf %s "$1" | tr / _)
      shift; status=0
      "$@" "$file" >"$log.out" 2>"$log.err" || status=$?
      echo "$status" >"$log.status"' _ {} "$@")
}

files=$(find "$corpus" -type f | wc -l)
for mode in plain balance; do
  flags=()
  [[ $mode == balance ]] && flags=(--balance)
  run reference "$mode" "$reference" "${flags[@]}"
  run other "$mode" "$@" "$other" "${flags[@]}"
  if ! diff -r "$work/reference/$mode" "$work/other/$mode" >"$work/$mode.diff"; then
    head -50 "$work/$mode.diff"
    echo "compare-corpus: $other differs from $reference (mode $mode)" >&2
    exit 1
  fi
  backups=$(find "$work/other/$mode/corpus" -name '*_back' | wc -l)
  echo "compare-corpus ($mode): $files files, $backups backups, results and messages identical"
done
