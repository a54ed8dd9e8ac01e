// The value stage of a run: the new "aiValue" and "fightValue".
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "engine/change_report.h"
#include "engine/creature_stats.h"
#include "text/creature_text.h"
#include "text/key_walk.h"
#include "text/value_pins.h"
#include "values/refusal.h"

namespace quilvex {

// The two values as the stage computed and wrote them.
struct WrittenValues {
  ValueChange fightValue;
  ValueChange aiValue;
};

// The value lines that the file keeps by hand (`"aiValue" : 20000, // keep`).
struct KeptValues {
  std::optional<Pin> fightValue;
  std::optional<Pin> aiValue;
};

// Returns the pinned value lines of text, from walk, a walk of RunKeys() over
// it; reads no value and raises nothing.
KeptValues FindKeptValues(const CreatureText& text, KeyWalk& walk);

// Returns how a kept line is told: the number it holds, neither read nor written.
ValueChange KeptChange(const Pin& pin);

// Rewrites "aiValue" and then "fightValue" in text with the values of the figures,
// the speed (-1 when absent) and the abilities, and returns the values computed
// with what the file held before; a kept line is passed over and told as kept.
// Returns why instead, and leaves text unchanged, when a step of the computation
// has no value or a value to be written leaves the 32-bit range; raises where
// the readers and writers raise. Asks walk, a walk of RunKeys() over text
// (brought up to date first), which follows the two rewrites. With breakdown,
// every step records there what it computed.
std::variant<WrittenValues, Refusal> UpdateValues(CreatureText& text, KeyWalk& walk,
                                                  const CreatureStats& stats, std::int32_t speed,
                                                  const AbilityFlags& flags,
                                                  const KeptValues& kept = {},
                                                  Breakdown* breakdown = nullptr);

}  // namespace quilvex
