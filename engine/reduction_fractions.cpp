#include "engine/reduction_fractions.h"

#include "engine/run_keys.h"
#include "text/readers.h"

namespace quilvex {

Reductions ReadReductions(const CreatureText& text, KeyWalk& walk, const AbilityFlags& flags) {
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
