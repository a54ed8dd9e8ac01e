#!/bin/bash
# The user-space instructions a file's run costs a typical real file: every
# 12th .json file of the corpus (sorted by path), each through `--check` alone
# under callgrind (this machine has no hardware counters), counted only inside
# the run (RunCreatureFile; in a dry run's batch, its read ReadForRun and its
# run RunReadFile; the patterns leave out the lambdas inside them, whose names
# begin alike and would toggle the count off), with LD_BIND_NOW=1 so that no
# symbol binding falls into a file. Prints the median, the least and the most, and keeps each file's count.
#   bench/typical_instructions.sh [CLI [CORPUS_DIR]]
#     (default: build/release's CLI and ../shared/corpus beside the sources)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$root/build/release/cli/quilvex-balancer-cli}")
corpus=$(realpath "${2:-$root/../shared/corpus}")
if ! command -v valgrind >/dev/null; then
  echo "valgrind is needed (apt-get install valgrind)" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t files < <(cd "$corpus" && find . -type f -name '*.json' | LC_ALL=C sort)
for ((i = 0; i < ${#files[@]}; i += 12)); do
  cp "$corpus/${files[i]}" "$work/$(printf '%04d.json' "$i")"
done
cd "$work"
for f in *.json; do
  LD_BIND_NOW=1 valgrind --tool=callgrind --callgrind-out-file="$f.out" \
    --toggle-collect='quilvex::RunCreatureFile(*&)' --toggle-collect='quilvex::ReadForRun(*\*)' \
    --toggle-collect='quilvex::RunReadFile(*bool)' "$cli" --check "$f" >/dev/null 2>&1 || true
  echo "$(awk '/^summary:/ {print $2; exit}' "$f.out") $f"
done | sort -n >counts
n=$(wc -l <counts)
echo "$n files: median $(sed -n "$(((n + 1) / 2))p" counts | cut -d' ' -f1) instructions," \
  "least $(head -n 1 counts | cut -d' ' -f1), most $(tail -n 1 counts | cut -d' ' -f1)"
