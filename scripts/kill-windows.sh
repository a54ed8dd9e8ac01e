#!/bin/bash
# Kills the Windows command line under wine (SIGKILL) at random moments of a
# batch of real creature files, some with an older backup beside them, some
# with a second name the run is not given, and checks what each kill left: every
# file is its old text or its new one, and at its name; its old text is in it
# or in its backup; the backup is absent (none before), the previous backup or
# the old text, never a second name of the file; the other name keeps the old
# text. Then the batch runs again, as a modder would run it after the kill: it
# must end as a whole run does and leave every file its new text beside a
# backup of the text it had, two files, and no temporary name but those that a
# run a minute later removes (a result's, a replaced original's).
# The texts are checked as scripts/power-loss.sh checks them (scripts/stopped-run-checks.sh);
# owners and ACLs are Linux's, and wine's modes are checked by
# tests/windows/wine_modes_check.sh.
#
#   scripts/kill-windows.sh ROUNDS LINUX_CLI -- WINDOWS_COMMAND...
# Run by scripts/windows.sh inside its wine prefix and server; the Linux
# command line gives the new texts, which the Windows one writes byte for byte
# (scripts/compare-corpus.sh). KILL_SEED repeats a run's choices; KILL_WORK is its folder
# (build/windows/kill).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=$1 linux=$2
shift 3
checker=kill-windows
source scripts/stopped-run-checks.sh
seed=${KILL_SEED:-$(( $(od -An -N2 -tu2 /dev/urandom) ))}
RANDOM=$seed
corpus=$(cd ../shared/corpus && pwd)
work=${KILL_WORK:-$PWD/build/windows/kill}
rm -rf "$work"
mkdir -p "$work/old" "$work/new"

mapfile -t all < <(cd "$corpus" && find . -type f -name '*.json' | LC_ALL=C sort)
count=30
names=()
for ((i = 0, tries = 0; i < count && tries < 10 * count; tries++)); do
  source=${all[RANDOM % ${#all[@]}]}
  name=$(printf '%02d-%s' "$i" "$(basename "$source")")
  mkdir -p "$work/reference"
  cp "$corpus/$source" "$work/reference/$name"
  chmod 0644 "$work/reference/$name"
  status=0
  (cd "$work/reference" && "$linux" --quiet -- "$name" >/dev/null 2>&1) || status=$?
  # A file whose run stops the batch would keep every later file from its run.
  ((status > 1)) && continue
  cp "$work/reference/$name" "$work/new/$name"
  cp "$corpus/$source" "$work/old/$name"
  chmod 0644 "$work/old/$name"
  names+=("$name")
  ((i += 1))
  if ((RANDOM % 3 == 0)); then  # another creature's text stands for an older backup
    cp "$corpus/${all[RANDOM % ${#all[@]}]}" "$work/old/${name}_back"
    printf '\n// an older backup\n' >>"$work/old/${name}_back"
    chmod 0644 "$work/old/${name}_back"
  fi
  if ((RANDOM % 6 == 0)); then ln "$work/old/$name" "$work/old/${name%.json}.second-name.json"; fi
done
((i == count)) || { echo "kill-windows: only $i corpus files run without stopping the batch" >&2; exit 1; }

# run DELAY: the batch in a fresh folder, killed after DELAY seconds (none: to
# its end); sets status and elapsed (µs).
dir=$work/live
# The files by their full paths on wine's drive of the host's root, as a
# dialog names them: a backup beside a file named so is the original itself.
drive=Z:
run() {
  rm -rf "$dir"
  cp -a "$work/old" "$dir"
  local order
  shuffle
  run_stopped "$dir" "$work/run.out" "$@" --quiet -- "${order[@]/#/$drive$dir/}"
}

round=0 delay=none
run "$@"
whole=$elapsed whole_status=$status
((whole_status <= 1)) || { echo "kill-windows: a whole run failed: $(head -c 300 "$work/run.out")" >&2; exit 1; }
for ((round = 1; round <= rounds; round++)); do
  pick_delay "$whole"
  run "$@"
  ((status <= 2 || status == 137)) || fail "the command line did not run (exit $status): $(head -c 300 "$work/run.out")"
  declare -A before=() left_between=()
  for name in "${names[@]}"; do
    problem=$(check_texts "$dir" "$work/old" "$work/new" "$name") || true
    [[ -z $problem ]] || fail "$problem"
    # A kill between the replace's renames leaves the text before the run at
    # a held name alone; the rerun gives it a lasting name (README).
    if ! cmp -s "$dir/$name" "$work/old/$name" && ! cmp -s "$dir/${name}_back" "$work/old/$name" &&
       held_file_holds "$dir" "$work/old/$name"; then
      left_between[$name]=1
      ((between += 1))
    fi
    if cmp -s "$dir/$name" "$work/new/$name" && ! cmp -s "$work/old/$name" "$work/new/$name"; then
      before[$name]=$work/new/$name
      ((found_new += 1))
    else
      before[$name]=$work/old/$name
      cmp -s "$work/old/$name" "$work/new/$name" || ((found_old += 1))
    fi
  done
  for entry in "$work/old/"*.second-name.json; do
    [[ -e $entry ]] || continue
    cmp -s "$dir/${entry##*/}" "$entry" || fail "${entry##*/}: the other name lost its text"
  done
  # The rerun: as a whole run ends, every file new beside a backup of its text before.
  status=0
  (cd "$dir" && exec "$@" --quiet -- "${names[@]/#/$drive$dir/}") >"$work/rerun.out" 2>&1 || status=$?
  ((status == whole_status)) ||
    fail "the rerun ended with exit $status, a whole run with $whole_status: $(head -c 300 "$work/rerun.out")"
  for name in "${names[@]}"; do
    cmp -s "$dir/$name" "$work/new/$name" || fail "$name: not its new text after the rerun"
    cmp -s "$dir/${name}_back" "${before[$name]}" || fail "${name}_back: not the text $name had before the rerun"
    ! same_file "$dir/$name" "$dir/${name}_back" || fail "${name}_back: a second name of $name after the rerun"
  done
  while IFS= read -r -d '' entry; do
    [[ -e $work/old/$entry || $entry == *_back && -e $work/old/${entry%_back} ]] && continue
    # Without unnamed files a result killed while written keeps its name until
    # a run a minute later (the README's rule), as does the replaced original
    # of a kill between the replace's renames; the rerun comes at once.
    if [[ $entry =~ ^\.quilvex-[a-z0-9]{8}\.tmp~?$ ]]; then ((temporaries += 1)); continue; fi
    if [[ $entry == quilvex-*.text-before-a-stopped-run ]]; then
      for name in "${!left_between[@]}"; do
        cmp -s "$dir/$entry" "$work/old/$name" && continue 2
      done
    fi
    fail "$entry: left after the rerun"
  done < <(find "$dir" -mindepth 1 -printf '%P\0')
done
echo "kill-windows: $count files, a whole run $((whole / 1000)) ms; $rounds kills left $found_new" \
     "changing files new and $found_old old; $temporaries temporary names wait for a" \
     "later run; $between fell between the replace's renames; $failures failures (seed $seed)"
((failures == 0))
