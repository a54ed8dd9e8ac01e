// The bonus table applied to a creature text: the bonus of every ability it carries.
#pragma once

#include "engine/breakdown.h"
#include "text/creature_text.h"
#include "text/key_walk.h"
#include "values/ability_bonus_table.h"
#include "values/value_pair.h"

namespace quilvex {

// Returns both values multiplied, row after row of AbilityBonuses, by the bonus of
// every ability that HasKey finds in text (each row once, however often it
// occurs), through walk, a walk of RunKeys() over text. With breakdown, records
// there each row that applied, with both values after it.
ValuePair ApplyAbilityBonuses(const CreatureText& text, KeyWalk& walk, ValuePair values,
                              Breakdown* breakdown = nullptr);

}  // namespace quilvex
