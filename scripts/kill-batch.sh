#!/bin/bash
# Random SIGKILLs of a batch: the command line runs on a few hundred real
# creature files in a scratch folder and is killed at a random moment, and what
# the kill left is checked as it stands (a kill loses nothing the program gave
# the system; scripts/power-loss.sh checks what reaches the disk). Then the
# command line runs again on them, as a modder would a few minutes later
# (faketime). After every kill (scripts/stopped-run-checks.sh): no backup is a
# second name of its file; the text before the run is in the file or in its
# backup. The rerun ends as a whole run does, never with a false "changed by
# another program", and leaves every file its new text beside its backup, a
# file of its own, and no temporary name.
#
#   scripts/kill-batch.sh [--kills N] [--files F] [--seed S] [--cli PATH] [--work DIR]
# N kills (300; 5 where CI is set) of a batch of F files (300), S the seed of
# every random choice (printed), PATH the command line to test
# (build/release/cli/quilvex-balancer-cli), DIR the scratch folder
# (build/kill-batch), emptied first.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
checker=kill-batch
source scripts/stopped-run-checks.sh

kills=${CI:+5}  # CI has little time
kills=${kills:-300}
count=300
seed=$(( $(od -An -N2 -tu2 /dev/urandom) ))
cli=$repo/build/release/cli/quilvex-balancer-cli
work=$repo/build/kill-batch
usage="usage: $0 [--kills N] [--files F] [--seed S] [--cli PATH] [--work DIR]"
while (($#)); do
  case $1 in
    --kills) kills=${2:?$usage}; shift 2 ;;
    --files) count=${2:?$usage}; shift 2 ;;
    --seed) seed=${2:?$usage}; shift 2 ;;
    --cli) cli=${2:?$usage}; shift 2 ;;
    --work) work=${2:?$usage}; shift 2 ;;
    *) echo "$usage" >&2; exit 64 ;;
  esac
done
[[ $kills =~ ^[0-9]+$ && $count =~ ^[1-9][0-9]*$ && $seed =~ ^[0-9]+$ ]] || { echo "$usage" >&2; exit 64; }
cli=$(readlink -f "$cli")
[[ -x $cli ]] || { echo "kill-batch: no command line at $cli (scripts/test.sh builds it)" >&2; exit 1; }
corpus=$(cd "$repo/../shared/corpus" 2>/dev/null && pwd) || {
  echo "kill-batch: skipped: no creature files at ../shared/corpus"
  exit 0
}
# faketime runs the rerun minutes later: a younger temporary name may be a
# live run's, and no run removes it.
if [[ $(id -u) -eq 0 ]] || command -v sudo >/dev/null; then
  bash scripts/install-packages.sh faketime diffutils
fi
faketime=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$') || {
  echo "kill-batch: skipped: no libfaketime (apt-get install faketime)"
  exit 0
}

rm -rf "$work"
mkdir -p "$work"
echo "kill-batch: seed $seed (again: $0 --seed $seed --kills $kills --files $count)"
RANDOM=$seed
pick_files "$count"
live=$work/creatures

# run_round DELAY: one batch in random order on fresh copies, killed after
# DELAY seconds (none: run to its end), checked, then run again and checked.
run_round() {
  rm -rf "$live"
  mkdir "$live"
  cp -a "$work/old/." "$live/"
  local order i status
  shuffle
  run_stopped "$live" "$work/run.out" "$cli" --quiet -- "${order[@]}"
  if ((status > 2 && status != 137)); then
    fail "the command line did not run (exit $status): $(head -c 300 "$work/run.out")"
    return
  fi
  check_stopped "$live"
  if [[ $delay == none ]]; then
    whole_status=$status
    for i in "${names[@]}"; do
      holds_text "$i" "${new_sum[$i]}" || fail "creatures/$i: not its new text after a whole run"
    done
  fi
  status=0
  (cd "$live" && exec env LD_PRELOAD="$faketime" FAKETIME=+5m NO_FAKE_STAT=1 \
    "$cli" --quiet -- "${names[@]}") >"$work/rerun.out" 2>&1 || status=$?
  if ((status != whole_status)); then
    fail "the rerun ended with exit $status, a whole run with $whole_status: $(head -c 300 "$work/rerun.out")"
  fi
  if grep -q "changed by another program" "$work/rerun.out"; then
    fail "the rerun found a file changed by another program: $(grep -m1 "changed by another" "$work/rerun.out")"
  fi
  check_rerun_texts "$live"
}

round=0 delay=none
run_round  # a whole run: how long one takes here
whole=$elapsed
echo "kill-batch: $count files, a whole run $((whole / 1000)) ms; $kills kills"
for ((round = 1; round <= kills; round++)); do
  pick_delay "$whole"
  run_round
done
echo "kill-batch: the kills left $found_new changing files new and $found_old old," \
     "and $temporaries temporary names, which the reruns cleared; $between fell between" \
     "a save's two renames (the text before the run at a held name, given a lasting name by the rerun)"
if ((failures)); then
  echo "kill-batch: FAILED: $failures failures (seed $seed); the last files are in $live" >&2
  exit 1
fi
rm -rf "$work"
echo "kill-batch: after every kill each file's text before the run was in it or its backup, no backup was a second name of its file, and the rerun worked"
