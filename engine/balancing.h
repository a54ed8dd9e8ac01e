// The balancing stage: figures clamped to the limits of the creature's level.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/creature_stats.h"
#include "text/creature_text.h"
#include "values/level_limits.h"

namespace quilvex {

// Clamps attack, defense, hit points and damage to the limits of the level and
// rewrites their four lines in text, changed or not; returns the clamped figures
// with the level unchanged. A level outside 1 to 7 leaves text and figures alone.
CreatureStats BalanceStats(CreatureText& text, const CreatureStats& stats);

// Sets the "advMapAmount" range by level and by whether text holds "upgrades",
// and returns the range it chose; a level outside 1 to 7 writes nothing.
std::optional<AmountRange> SetAdvMapAmount(CreatureText& text, std::int32_t level);

}  // namespace quilvex
