// The two reductions that abilities give: how much of the reference creatures'
// defense a creature ignores, and how much of their attack it takes away.
#pragma once

#include "engine/breakdown.h"
#include "engine/creature_stats.h"
#include "text/creature_text.h"
#include "text/key_walk.h"
#include "values/reduction_fraction.h"

namespace quilvex {

struct Reductions {
  double attackReduction = 0.0;   // from "GENERAL_ATTACK_REDUCTION"
  double defenceReduction = 0.0;  // from "ENEMY_DEFENCE_REDUCTION"
};

// Returns the reductions of the abilities set in flags (0.0 for the others),
// reading the defence reduction's "val" first; a block without "val" gives -0.01.
// A "val" that cannot be read raises as ReadBlockVal does. Reads through walk,
// a walk of RunKeys() over text. With breakdown, records there both reductions
// and the ability of each one set.
Reductions ReadReductions(const CreatureText& text, KeyWalk& walk, const AbilityFlags& flags,
                          Breakdown* breakdown = nullptr);

}  // namespace quilvex
