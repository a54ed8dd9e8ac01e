// The value stage of a run: the new "aiValue" and "fightValue".
#pragma once

#include <cstdint>
#include <variant>

#include "engine/ability_bonuses.h"
#include "engine/change_report.h"
#include "engine/creature_stats.h"
#include "text/creature_text.h"
#include "text/key_walk.h"
#include "engine/refusal.h"

namespace quilvex {

// The two values as the stage computed and wrote them.
struct WrittenValues {
  ValueChange fightValue;
  ValueChange aiValue;
};

// Returns both values multiplied by 1.1 for a speed above 10, by 1.05 for a speed
// above 5, and unchanged otherwise (-1, no speed, included); each product is formed
// in extended precision and stored as a double.
ValuePair ApplySpeedBonus(ValuePair values, std::int32_t speed);

// Rewrites "aiValue" and then "fightValue" in text with the values of the figures,
// the speed (-1 when absent) and the abilities, and returns the values computed
// with what the file held before. Returns why instead, and leaves text unchanged,
// when a step of the computation has no value or leaves the 32-bit range; raises
// where the readers and writers raise.
std::variant<WrittenValues, Refusal> UpdateValues(CreatureText& text, const CreatureStats& stats,
                                                  std::int32_t speed, const AbilityFlags& flags);

// The same, asking a walk of text over RunKeys() (walked again first when text
// was rewritten since); the walk follows the two rewrites.
std::variant<WrittenValues, Refusal> UpdateValues(CreatureText& text, KeyWalk& walk,
                                                  const CreatureStats& stats, std::int32_t speed,
                                                  const AbilityFlags& flags);

}  // namespace quilvex
