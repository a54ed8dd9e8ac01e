// The value stage of a run: the new "aiValue" and "fightValue".
#pragma once

#include <cstdint>

#include "change_report.h"
#include "creature_stats.h"
#include "creature_text.h"
#include "refusal.h"

namespace quilvex {

// The two values as the stage computed and wrote them.
struct WrittenValues {
  bool computed = false;
  ValueChange fightValue;
  ValueChange aiValue;
};

// Rewrites "aiValue" and "fightValue" in text from the figures, the speed (-1
// when absent) and the abilities; refuses when the values would be undefined.
// When written is given, it receives what was computed and written.
MaybeRefusal UpdateValues(CreatureText& text, const CreatureStats& stats, std::int32_t speed,
                          const AbilityFlags& flags, WrittenValues* written = nullptr);

}  // namespace quilvex
