// The balancing stage: figures clamped to the limits of the creature's level.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/creature_stats.h"
#include "text/creature_text.h"
#include "text/key_walk.h"
#include "values/level_limits.h"

namespace quilvex {

// Clamps attack, defense, hit points and damage to the limits of the level and
// rewrites their four lines in text, changed or not; returns the clamped figures
// with the level unchanged. A level outside 1 to 7 leaves text and figures alone.
// walk is a walk of RunKeys() over text, kept up to date.
CreatureStats BalanceStats(CreatureText& text, KeyWalk& walk, const CreatureStats& stats);

// Sets the "advMapAmount" range by level and by whether text holds "upgrades",
// and returns the range it chose; a level outside 1 to 7 writes nothing.
std::optional<AmountRange> SetAdvMapAmount(CreatureText& text, KeyWalk& walk, std::int32_t level);

}  // namespace quilvex
