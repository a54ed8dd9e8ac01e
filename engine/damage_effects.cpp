#include "engine/damage_effects.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/run_keys.h"
#include "text/readers.h"

namespace quilvex {
namespace {

enum class Effect {
  kMaxBecomesMin,    // the maximum becomes the figure damageMin
  kMinBecomesMax,    // the minimum becomes the figure damageMax
  kMaxTimes,         // the maximum multiplied by the row's factor
  kMaxPlusVal,       // the maximum increased by the "val" as read (-1 when there is none)
  kMaxPlusMaxIfVal,  // the maximum increased by the figure damageMax when the "val" is above 0
};

struct DamageEffect {
  bool AbilityFlags::*flag;
  Effect effect;
  std::int32_t factor;
};

// In the order they apply: the "always" rows first, so that a multiplier acts on
// the damage they chose.
constexpr std::array<DamageEffect, 9> kDamageEffects{{
    {&AbilityFlags::alwaysMinimumDamage, Effect::kMaxBecomesMin, 0},
    {&AbilityFlags::alwaysMaximumDamage, Effect::kMinBecomesMax, 0},
    {&AbilityFlags::threeHeadedAttack, Effect::kMaxTimes, 3},
    {&AbilityFlags::attacksAllAdjacent, Effect::kMaxTimes, 6},
    {&AbilityFlags::additionalAttack, Effect::kMaxTimes, 2},
    {&AbilityFlags::twoHexBreathAttack, Effect::kMaxTimes, 2},
    {&AbilityFlags::acidBreath, Effect::kMaxPlusVal, 0},
    {&AbilityFlags::poison, Effect::kMaxPlusVal, 0},
    {&AbilityFlags::doubleDamageChance, Effect::kMaxPlusMaxIfVal, 0},
}};

constexpr bool EveryFlagHasAKey() {
  for (const DamageEffect& row : kDamageEffects) {
    if (AbilityKey(row.flag).empty()) return false;
  }
  return true;
}
static_assert(EveryFlagHasAKey());

Refusal OutOfRange(const DamageEffect& row, std::int64_t before, std::int64_t added,
                   std::int64_t after) {
  std::string how;
  std::string advice = "Lower the damage \"max\"";
  switch (row.effect) {
    case Effect::kMaxTimes:
      how = std::to_string(before) + " × " + std::to_string(row.factor);
      break;
    case Effect::kMaxPlusVal:
      how = std::to_string(before) + " + its \"val\" " + std::to_string(added);
      advice = "Check its \"val\" and the damage \"max\"";
      break;
    default:
      how = std::to_string(before) + " + the damage \"max\" " + std::to_string(added);
      break;
  }
  const std::string bound =
      after > 0 ? "beyond 2147483647, the largest" : "below -2147483648, the smallest";
  return Refusal{"the damage maximum the values are computed from becomes " +
                 std::to_string(after) + " with " + std::string(AbilityKey(row.flag)) + " (" + how +
                 "), " + bound + " whole number this tool works with. " + advice};
}

}  // namespace

std::variant<DamageRange, Refusal> WorkingDamage(const CreatureText& text, KeyWalk& walk,
                                                 const CreatureStats& stats,
                                                 const AbilityFlags& flags,
                                                 Breakdown* breakdown) {
  DamageRange range{stats.damageMin, stats.damageMax};
  for (const DamageEffect& row : kDamageEffects) {
    if (!(flags.*row.flag)) continue;
    // One effect on a 32-bit maximum stays far inside 64 bits; the range is
    // checked after every effect, before the next "val" is read.
    const std::int64_t before = range.max;
    std::int64_t added = 0;
    std::int64_t after = before;
    switch (row.effect) {
      case Effect::kMaxBecomesMin:
        after = stats.damageMin;
        break;
      case Effect::kMinBecomesMax:
        range.min = stats.damageMax;
        break;
      case Effect::kMaxTimes:
        after = before * row.factor;
        break;
      case Effect::kMaxPlusVal:
        added = ReadBlockVal(text, walk, FlagKeyIndex(row.flag));
        after = before + added;
        break;
      case Effect::kMaxPlusMaxIfVal:
        if (ReadBlockVal(text, walk, FlagKeyIndex(row.flag)) > 0) added = stats.damageMax;
        after = before + added;
        break;
    }
    if (after > INT32_MAX || after < INT32_MIN) return OutOfRange(row, before, added, after);
    range.max = static_cast<std::int32_t>(after);
    if (breakdown) {
      const std::size_t k = FlagKeyIndex(row.flag);
      breakdown->damageSteps.push_back(
          {std::string(KeyName(k)), PresentLine(text, walk, k), range.min, range.max});
    }
  }
  if (breakdown) {
    breakdown->damageMin = range.min;
    breakdown->damageMax = range.max;
  }
  return range;
}

}  // namespace quilvex
