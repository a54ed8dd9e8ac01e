// The two reductions that abilities give: how much of the reference creatures'
// defense a creature ignores, and how much of their attack it takes away.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/creature_stats.h"
#include "text/creature_text.h"
#include "text/key_walk.h"

namespace quilvex {

struct Reductions {
  double attackReduction = 0.0;   // from "GENERAL_ATTACK_REDUCTION"
  double defenceReduction = 0.0;  // from "ENEMY_DEFENCE_REDUCTION"
};

// Returns val × the extended 1/100 rounded to double (the double nearest val / 100),
// held at exactly 1.0 from 1.0 up; there is no lower limit.
double ReductionFromVal(std::int32_t val);

// Returns the reductions of the abilities set in flags (0.0 for the others),
// reading the defence reduction's "val" first; a block without "val" gives -0.01.
// A "val" that cannot be read raises as ReadBlockVal does. Reads through walk,
// a walk of RunKeys() over text.
Reductions ReadReductions(const CreatureText& text, KeyWalk& walk, const AbilityFlags& flags);

}  // namespace quilvex
