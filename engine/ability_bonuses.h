// The bonus table applied to a creature text: the bonus of every ability it carries.
#pragma once

#include "text/creature_text.h"
#include "text/key_walk.h"
#include "values/ability_bonus_table.h"
#include "values/value_pair.h"

namespace quilvex {

// Returns both values multiplied, row after row of AbilityBonuses, by the bonus of
// every ability that HasKey finds in text (each row once, however often it occurs).
ValuePair ApplyAbilityBonuses(const CreatureText& text, ValuePair values);

// The same, with the abilities present as a walk of text over RunKeys() found them.
ValuePair ApplyAbilityBonuses(const CreatureText& text, const KeyWalk& walk, ValuePair values);

}  // namespace quilvex
