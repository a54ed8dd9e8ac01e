// The damage range the formula sees: the creature's own range changed by the
// abilities that strike more often, harder or more widely.
#pragma once

#include <cstdint>
#include <variant>

#include "engine/breakdown.h"
#include "engine/creature_stats.h"
#include "text/creature_text.h"
#include "text/key_walk.h"
#include "values/refusal.h"

namespace quilvex {

struct DamageRange {
  std::int32_t min = 0;
  std::int32_t max = 0;
};

// Returns the figures' damage range with the effect of every ability set in flags
// applied in a fixed order, or why the maximum left the 32-bit range on the way.
// The "val" of an ability is read only when its flag is set and no earlier effect
// was refused; a "val" that cannot be read raises as ReadBlockVal does. Reads
// through walk, a walk of RunKeys() over text. With breakdown, records there
// each effect that applied and the range it ends with.
std::variant<DamageRange, Refusal> WorkingDamage(const CreatureText& text, KeyWalk& walk,
                                                 const CreatureStats& stats,
                                                 const AbilityFlags& flags,
                                                 Breakdown* breakdown = nullptr);

}  // namespace quilvex
