// The value stage of a run: the new "aiValue" and "fightValue".
#pragma once

#include <cstdint>

#include "creature_stats.h"
#include "creature_text.h"
#include "refusal.h"

namespace quilvex {

// Rewrites "aiValue" and "fightValue" in text from the figures, the speed (-1
// when absent) and the abilities; refuses when the values would be undefined.
MaybeRefusal UpdateValues(CreatureText& text, const CreatureStats& stats, std::int32_t speed,
                          const AbilityFlags& flags);

}  // namespace quilvex
