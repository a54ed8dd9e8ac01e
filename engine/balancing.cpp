#include "engine/balancing.h"

#include <algorithm>

#include "engine/run_keys.h"
#include "text/readers.h"
#include "text/writers.h"
#include "values/level_limits.h"

namespace quilvex {
namespace {

// The upper bound goes first, so a row whose bounds crossed would end on the lower.
std::int32_t ApplyBounds(std::int32_t value, const Bounds& bounds) {
  if (bounds.upper && value > *bounds.upper) value = *bounds.upper;
  if (bounds.lower && value < *bounds.lower) value = *bounds.lower;
  return value;
}

// No figure may be negative, and a creature needs at least one hit point.
CreatureStats GeneralClamps(CreatureStats stats) {
  stats.attack = std::max(stats.attack, 0);
  stats.defense = std::max(stats.defense, 0);
  stats.damageMin = std::max(stats.damageMin, 0);
  stats.damageMax = std::max(stats.damageMax, 0);
  stats.hitPoints = std::max(stats.hitPoints, 1);
  return stats;
}

CreatureStats ApplyLevelLimit(CreatureStats stats, const LevelLimit& limit) {
  stats.attack = ApplyBounds(stats.attack, limit.attack);
  stats.defense = ApplyBounds(stats.defense, limit.defense);
  stats.damageMax = ApplyBounds(stats.damageMax, limit.damageMax);
  // A minimum above the maximum drops just below it. Level 1 allows a maximum of
  // 0; there the minimum becomes 0, since -1 would read as a missing figure and
  // a later run would refuse the file.
  if (stats.damageMin > stats.damageMax) stats.damageMin = std::max(stats.damageMax - 1, 0);
  if (limit.damageMinFloor && stats.damageMin < *limit.damageMinFloor) {
    stats.damageMin = std::min(*limit.damageMinFloor, stats.damageMax);
  }
  stats.hitPoints = ApplyBounds(stats.hitPoints, limit.hitPoints);
  return stats;
}

}  // namespace

CreatureStats BalanceStats(CreatureText& text, KeyWalk& walk, const CreatureStats& stats) {
  const auto limit = FindLevelLimit(stats.level);
  if (!limit) return stats;

  const CreatureStats balanced = ApplyLevelLimit(GeneralClamps(stats), *limit);

  // Every figure line is rewritten, so an unchanged figure still gets the
  // writers' layout; the file then looks the same after any later balancing.
  WriteKeyValue(text, walk, kAttackKey, balanced.attack);
  WriteKeyValue(text, walk, kDefenseKey, balanced.defense);
  WriteKeyValue(text, walk, kHitPointsKey, balanced.hitPoints);
  WriteMinMax(text, walk, kDamageKey, balanced.damageMin, balanced.damageMax);
  return balanced;
}

std::optional<AmountRange> SetAdvMapAmount(CreatureText& text, KeyWalk& walk, std::int32_t level) {
  // The previous amounts are not looked at: the range is set whatever it was.
  const auto range = FindAdvMapAmount(level, HasKey(text, walk, kUpgradesKey));
  if (range) WriteMinMax(text, walk, kAdvMapAmountKey, range->min, range->max);
  return range;
}

}  // namespace quilvex
