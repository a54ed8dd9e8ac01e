// The bonus table: each ability a creature carries raises or lowers its fight
// value and AI value by a fixed percentage.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "values/value_pair.h"

namespace quilvex {

struct AbilityBonus {
  std::string_view name;     // as VCMI spells the bonus type, without quotes
  std::int32_t fightPercent;
  std::int32_t aiPercent;
};

inline constexpr std::size_t kAbilityBonusCount = 82;

// The bonus table in the order the pass applies it; constant data, complete before
// main() runs and never changed.
extern const std::array<AbilityBonus, kAbilityBonusCount> AbilityBonuses;

// Returns value × (100 + percent) / 100, formed in extended precision with the
// extended 1/100 and rounded to double.
double ApplyPercent(double value, std::int32_t percent);

}  // namespace quilvex
