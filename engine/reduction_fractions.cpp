/*
 * Turns the "val" of up to two abilities into fractions: the pointer to a flag selects the key,
 * whose block is read through walk, and one helper serves both.
 */
#include "engine/reduction_fractions.h"

#include <string>

#include "engine/run_keys.h"
#include "text/readers.h"

namespace quilvex {
namespace {

// The fraction of flag's "val", recorded with its ability where breakdown is.
double Reduction(const CreatureText& text, KeyWalk& walk, bool AbilityFlags::*flag,
                 Breakdown* breakdown) {
  const std::size_t k = FlagKeyIndex(flag);
  // A read that raises here leaves no entry for its ability in breakdown.
  const double fraction = ReductionFromVal(ReadBlockVal(text, walk, k));
  if (breakdown) {
    breakdown->reductions.push_back(
        {std::string(KeyName(k)), PresentLine(text, walk, k), fraction});
  }
  return fraction;
}

}  // namespace

Reductions ReadReductions(const CreatureText& text, KeyWalk& walk, const AbilityFlags& flags,
                          Breakdown* breakdown) {
  Reductions reductions;
  // When neither "val" can be read, this one's error is raised.
  if (flags.enemyDefenceReduction) {
    reductions.defenceReduction =
        Reduction(text, walk, &AbilityFlags::enemyDefenceReduction, breakdown);
  }
  if (flags.generalAttackReduction) {
    reductions.attackReduction =
        Reduction(text, walk, &AbilityFlags::generalAttackReduction, breakdown);
  }
  // With neither flag set, both are still written, as 0.0.
  if (breakdown) {
    breakdown->attackReduction = reductions.attackReduction;
    breakdown->defenceReduction = reductions.defenceReduction;
  }
  return reductions;
}

}  // namespace quilvex
