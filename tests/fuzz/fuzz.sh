#!/bin/bash
# Builds the fuzz targets with clang, everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them one after another for SECONDS in
# total (default 60), split evenly. Fails on a crash, a sanitizer report, a
# broken property or an input that takes over a second; the failing input is
# kept in build/fuzz/artifacts. The corpus grows in build/fuzz/corpus between
# runs; the seeds in tests/fuzz/seeds and, when present, the creature files in
# ../shared/corpus start it off (they are only read).
#   usage: tests/fuzz/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."

total=${1:-60}
build=build/fuzz
targets=(run_fuzz read_key_value_fuzz has_key_fuzz read_block_val_fuzz read_min_max_fuzz
         write_key_value_fuzz write_min_max_fuzz mod_description_fuzz key_walk_fuzz
         upgrades_fuzz)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILVEX_FUZZ=ON -DQUILVEX_BUILD_APP=OFF -DQUILVEX_BUILD_TESTS=OFF -DQUILVEX_WERROR=ON >/dev/null
cmake --build "$build" -j"${QUILVEX_FUZZ_BUILD_JOBS:-4}" --target "${targets[@]}" float_cast_probe \
  >/dev/null

# The build must catch a float-to-integer overflow as the sanitizer build does.
if UBSAN_OPTIONS=halt_on_error=1 "$build/tests/fuzz/float_cast_probe" >/dev/null 2>&1; then
  echo "FUZZ BUILD CHECK FAILED: a float-to-integer overflow went unreported" >&2
  exit 1
fi

share=$((total / ${#targets[@]}))
((share > 0)) || share=1
mkdir -p "$build/artifacts" "$build/logs"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  if [[ $target == run_fuzz || $target == upgrades_fuzz ]]; then seeds=(tests/fuzz/seeds/run); else seeds=(tests/fuzz/seeds/keys); fi
  [[ -d ../shared/corpus ]] && seeds+=(../shared/corpus)
  # The real mod.json files start the reader of mod.json files off.
  [[ $target == mod_description_fuzz && -d ../shared/mods ]] && seeds+=(../shared/mods)
  log=$build/logs/$target.log
  echo "fuzzing $target for ${share}s"
  if ! "$build/tests/fuzz/$target" -max_total_time="$share" -timeout=1 -rss_limit_mb=2048 \
      -max_len=16384 -dict=tests/fuzz/creature.dict -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "FUZZING FAILED: $target (input kept in $build/artifacts, log in $log)" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "$log" | tail -n 1 || true
done
echo "fuzzing passed: ${#targets[@]} targets, ${share}s each"
