#!/bin/bash
# Runs every creature file of ../shared/corpus through two builds of the command
# line, without and with --balance, and fails unless every result, every backup,
# every report and every exit status is the same byte for byte.
#   scripts/compare-corpus.sh WORK_DIR -- REFERENCE_COMMAND... -- OTHER_COMMAND...
# Each command (a CLI, or a launcher such as wine or qemu-aarch64 and its CLI) is
# run in a copy of the corpus, with the files as arguments. A batch stops at a
# file that raises an error; it is then run again from the next file, so that
# each build gets few start-ups (wine and qemu start slowly).
set -euo pipefail
# The batches run inside $(...): without this a failed copy there would go unseen.
shopt -s inherit_errexit

usage="usage: $0 WORK_DIR -- REFERENCE_COMMAND... -- OTHER_COMMAND..."
corpus=$(cd "$(dirname "$0")/../../shared/corpus" && pwd)
work=${1:?$usage}
shift
[[ ${1-} == -- ]] || { echo "$usage" >&2; exit 64; }
shift
reference=()
while [[ ${1-} != -- ]]; do
  (($#)) || { echo "$usage" >&2; exit 64; }
  reference+=("$1")
  shift
done
shift
other=("$@")
((${#reference[@]} && ${#other[@]})) || { echo "$usage" >&2; exit 64; }

rm -rf "$work"
mkdir -p "$work"
# Short flat names keep the command line far below Windows' 32767 characters.
mapfile -t sources < <(cd "$corpus" && find . -type f -name '*.json' | LC_ALL=C sort)
names=()
for i in "${!sources[@]}"; do names+=("$(printf '%04d.json' "$i")"); done

mkdir "$work/originals"
for i in "${!sources[@]}"; do cp "$corpus/${sources[i]}" "$work/originals/${names[i]}"; done
chmod -R u+w "$work/originals"

# batch WORK_SUBDIR COMMAND...: all files in order, restarting after a stop.
batch() {
  local dir=$1
  shift
  cp -r "$work/originals" "$dir"
  local start=0 round=0 status
  : >"$dir.report"
  while ((start < ${#names[@]})); do
    status=0
    (cd "$dir" && "$@" -- "${names[@]:start}") >"$dir.out" 2>"$dir.err" || status=$?
    cat "$dir.out" "$dir.err" >>"$dir.report"
    echo "exit $status" >>"$dir.report"
    ((round += 1))
    # 0, 1 and 2 are the program's own; anything else means it did not run.
    if ((status > 2)); then
      echo "$* did not run in $dir (exit $status):" >&2
      head -n 5 "$dir.err" >&2
      exit 1
    fi
    if ((status != 2)); then break; fi
    # The error that stopped it comes last and starts with the file's name:
    # "NNNN.json: ..." or "NNNN.json, line ...".
    local stopped
    stopped=$(grep -E '^[0-9]{4}\.json[,:]' "$dir.err" | tail -n 1 |
              sed -E 's/^([0-9]{4}\.json).*/\1/') || true
    [[ $stopped =~ ^[0-9]{4}\.json$ ]] || { echo "cannot tell where $dir stopped" >&2; exit 1; }
    start=$((10#${stopped%.json} + 1))
  done
  echo "$round"
}

failed=0
for mode in plain balance; do
  flags=()
  [[ $mode == balance ]] && flags=(--balance)
  referenceRounds=$(batch "$work/reference-$mode" "${reference[@]}" "${flags[@]}")
  otherRounds=$(batch "$work/other-$mode" "${other[@]}" "${flags[@]}")
  if ! diff -r "$work/reference-$mode" "$work/other-$mode" >"$work/$mode.diff" ||
     ! diff "$work/reference-$mode.report" "$work/other-$mode.report" >>"$work/$mode.diff"; then
    echo "corpus, $mode: ${other[*]} differs from ${reference[*]} (see $work/$mode.diff)" >&2
    head -n 40 "$work/$mode.diff" >&2
    failed=1
  else
    files=$(find "$work/reference-$mode" -type f | wc -l)
    echo "corpus, $mode: ${#names[@]} creature files, $files results and backups identical" \
         "($referenceRounds and $otherRounds start-ups)"
  fi
done
paste <(printf '%s\n' "${names[@]}") <(printf '%s\n' "${sources[@]}") >"$work/names.tsv"
exit $failed
