#include "engine/reduction_fractions.h"

#include "engine/number_formats.h"
#include "engine/run_keys.h"
#include "text/readers.h"

namespace quilvex {

double ReductionFromVal(std::int32_t val) {
  const double fraction = static_cast<double>(static_cast<Extended>(val) * kHundredth);
  return fraction >= 1.0 ? 1.0 : fraction;
}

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
