#include "engine/ability_bonuses.h"

#include <string>

#include "engine/run_keys.h"

namespace quilvex {
namespace {

// The first row from `row` on whose ability the walk found, or the table's size.
// A creature has a few of the 82: the others are passed over in a loop that
// does nothing else.
std::size_t NextPresentRow(const KeyWalk& walk, std::size_t row) {
  while (row < AbilityBonuses.size() && walk.Of(kFirstBonusKey + row).present == kNoLine) ++row;
  return row;
}

}  // namespace

ValuePair ApplyAbilityBonuses(const CreatureText& text, KeyWalk& walk, ValuePair values,
                              Breakdown* breakdown) {
  Refresh(walk, text);
  // One walk over the text answers every row; the rows still apply in table order.
  for (std::size_t row = NextPresentRow(walk, 0); row < AbilityBonuses.size();
       row = NextPresentRow(walk, row + 1)) {
    values.fightValue = ApplyPercent(values.fightValue, AbilityBonuses[row].fightPercent);
    values.aiValue = ApplyPercent(values.aiValue, AbilityBonuses[row].aiPercent);
    if (!breakdown) continue;
    const AbilityBonus& bonus = AbilityBonuses[row];
    breakdown->bonuses.push_back({std::string(bonus.name),
                                  walk.Of(kFirstBonusKey + row).present + 1, bonus.fightPercent,
                                  bonus.aiPercent, values.fightValue, values.aiValue});
  }
  return values;
}

}  // namespace quilvex
