#include "values/level_limits.h"

#include <cstddef>

namespace quilvex {
namespace {

// The row of a level is found by its index, so the rows must stay in level order.
constexpr bool RowsInLevelOrder() {
  for (std::size_t i = 0; i < LevelLimits.size(); ++i) {
    if (LevelLimits[i].level != static_cast<std::int32_t>(i) + 1) return false;
  }
  for (std::size_t i = 0; i < AdvMapAmountRanges.size(); ++i) {
    if (AdvMapAmountRanges[i].level != static_cast<std::int32_t>(i) + 1) return false;
  }
  return LevelLimits.size() == AdvMapAmountRanges.size();
}
static_assert(RowsInLevelOrder());

constexpr bool Ordered(const Bounds& bounds) {
  return !bounds.lower || !bounds.upper || *bounds.lower <= *bounds.upper;
}

// Balancing applies the upper bound before the lower one; that order only matters
// if a row's bounds cross, which would be a typo in the table.
constexpr bool BoundsNeverCross() {
  for (const LevelLimit& row : LevelLimits) {
    if (!Ordered(row.attack) || !Ordered(row.defense) || !Ordered(row.damageMax) ||
        !Ordered(row.hitPoints)) {
      return false;
    }
  }
  return true;
}
static_assert(BoundsNeverCross());

constexpr bool InTable(std::int32_t level) {
  return level >= 1 && level <= static_cast<std::int32_t>(LevelLimits.size());
}

}  // namespace

std::optional<LevelLimit> FindLevelLimit(std::int32_t level) {
  if (!InTable(level)) return std::nullopt;
  return LevelLimits[static_cast<std::size_t>(level - 1)];
}

std::optional<AmountRange> FindAdvMapAmount(std::int32_t level, bool hasUpgrades) {
  if (!InTable(level)) return std::nullopt;
  const AdvMapAmountRow& row = AdvMapAmountRanges[static_cast<std::size_t>(level - 1)];
  return hasUpgrades ? row.withUpgrades : row.withoutUpgrades;
}

}  // namespace quilvex
