#include "engine/reduction_fractions.h"

#include "engine/run_keys.h"
#include "text/readers.h"

namespace quilvex {

Reductions ReadReductions(const CreatureText& text, const AbilityFlags& flags) {
  return ReadReductions(text, WalkRunKeys(text), flags);
}

Reductions ReadReductions(const CreatureText& text, const KeyWalk& walk, const AbilityFlags& flags) {
  Reductions reductions;
  if (flags.enemyDefenceReduction) {
    reductions.defenceReduction =
        ReductionFromVal(ReadBlockVal(text, walk, FlagKeyIndex(&AbilityFlags::enemyDefenceReduction)));
  }
  if (flags.generalAttackReduction) {
    reductions.attackReduction =
        ReductionFromVal(ReadBlockVal(text, walk, FlagKeyIndex(&AbilityFlags::generalAttackReduction)));
  }
  return reductions;
}

}  // namespace quilvex
