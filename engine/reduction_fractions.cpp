#include "engine/reduction_fractions.h"

#include "engine/number_formats.h"
#include "text/readers.h"

namespace quilvex {

double ReductionFromVal(std::int32_t val) {
  const double fraction = static_cast<double>(static_cast<Extended>(val) * kHundredth);
  return fraction >= 1.0 ? 1.0 : fraction;
}

Reductions ReadReductions(const CreatureText& text, const AbilityFlags& flags) {
  Reductions reductions;
  if (flags.enemyDefenceReduction) {
    reductions.defenceReduction =
        ReductionFromVal(ReadBlockVal(text, AbilityKey(&AbilityFlags::enemyDefenceReduction)));
  }
  if (flags.generalAttackReduction) {
    reductions.attackReduction =
        ReductionFromVal(ReadBlockVal(text, AbilityKey(&AbilityFlags::generalAttackReduction)));
  }
  return reductions;
}

}  // namespace quilvex
