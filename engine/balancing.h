// The balancing stage: figures clamped to the limits of the creature's level.
#pragma once

#include <cstdint>

#include "creature_stats.h"
#include "creature_text.h"

namespace quilvex {

// Clamps attack, defense, hit points and damage to the level's limits, rewrites
// their lines in text and returns the clamped figures (level unchanged).
CreatureStats BalanceStats(CreatureText& text, const CreatureStats& stats);

// Sets the "advMapAmount" range by level and by whether the creature has "upgrades".
void SetAdvMapAmount(CreatureText& text, std::int32_t level);

}  // namespace quilvex
