// Compiled into each copy of the values, in that copy's namespace.
#include "tests/chain/value_chain.h"

#include <variant>

#include "values/ability_bonus_table.h"
#include "values/combat_formula.h"
#include "values/number_formats.h"
#include "values/reduction_fraction.h"
#include "values/speed_bonus.h"

namespace quilvex {

// Carries a creature's figures through the combat formula, then the ability bonuses, then the
// speed bonus, and last the truncation to 32 bits. Each stage starts from the result of the one
// before, and out keeps the values after the formula, after the speed bonus and after truncation.
value_chain::Values ComputeValueChain(const value_chain::Creature& creature) {
  value_chain::Values out;
  const double defenceReduction =
      creature.defenceReduction ? ReductionFromVal(creature.defenceVal) : 0.0;
  const double attackReduction =
      creature.attackReduction ? ReductionFromVal(creature.attackVal) : 0.0;
  const auto combat =
      CombatValues(creature.attack, creature.defense, creature.hitPoints, creature.damageMin,
                   creature.damageMax, attackReduction, defenceReduction);
  // A refusal returns with every number still 0 and fits false.
  if (std::holds_alternative<Refusal>(combat)) {
    out.refused = true;
    return out;
  }
  const CombatResult& result = std::get<CombatResult>(combat);
  out.combatFight = result.fightValue;
  out.combatAi = result.aiValue;
  ValuePair values{static_cast<double>(result.fightValue), static_cast<double>(result.aiValue)};
  // Percentages compound in table order, each on what the earlier rows left; AbilityBonuses must
  // hold at least kBonusRows rows.
  for (int row = 0; row < value_chain::kBonusRows; ++row) {
    if (!creature.bonuses[row]) continue;
    values.fightValue = ApplyPercent(values.fightValue, AbilityBonuses[row].fightPercent);
    values.aiValue = ApplyPercent(values.aiValue, AbilityBonuses[row].aiPercent);
  }
  values = ApplySpeedBonus(values, creature.speed);
  out.fight = values.fightValue;
  out.ai = values.aiValue;
  const auto fight = TruncateToInt32(values.fightValue);
  const auto ai = TruncateToInt32(values.aiValue);
  out.fits = fight.has_value() && ai.has_value();
  // Both integers or neither: if one value doesn't fit, both stay 0, while fight and ai keep the
  // doubles.
  if (out.fits) {
    out.fightValue = *fight;
    out.aiValue = *ai;
  }
  return out;
}

}  // namespace quilvex
