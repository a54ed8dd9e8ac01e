/*
 * Rebuilds a breakdown's values in the order they arise: damage, combat formula, ability bonuses,
 * speed, then truncation to integers. The recomputed pair is carried from stage to stage and
 * compared with the stored one after each, so the first failure shows where the two part. A failed
 * ASSERT ends the check, since later steps depend on what it tested.
 */
#include "tests/support/breakdown_check.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <variant>

#include "values/ability_bonus_table.h"
#include "values/combat_formula.h"
#include "values/number_formats.h"
#include "values/speed_bonus.h"
#include "values/x87_precision.h"

namespace quilvex::test {
namespace {

// Stricter than ==, which takes 0.0 and -0.0 as equal and a NaN as unequal to itself.
bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

std::string LineOf(const CreatureText& text, std::size_t line) {
  return line == 0 ? std::string() : std::string(LineAt(text, line - 1));
}

// The report must hold both fightValue and aiValue, and the figures must keep their order, as they
// are read by index below.
void ExpectAddsUp(const Breakdown& b, const ChangeReport& report, const CreatureText& text) {
  ASSERT_EQ(b.figures.size(), 7u);
  for (const BreakdownFigure& figure : b.figures) {
    // Cuts the name at its first space, so "damage min" would give "damage". Without a space the
    // whole name stays.
    const std::string key = figure.name.substr(0, figure.name.find(' '));
    // Only the speed may be absent; the run refuses a creature without the others.
    if (figure.line == 0) {
      EXPECT_EQ(key, "speed");
      EXPECT_EQ(figure.value, -1);
      continue;
    }
    EXPECT_NE(LineOf(text, figure.line).find("\"" + key + "\""), std::string::npos) << key;
  }
  const auto figure = [&](std::size_t i) { return b.figures[i].value; };
  // Without damage steps the final damage is that of figures 5 and 6, otherwise that of the last
  // step.
  if (b.damageSteps.empty()) {
    EXPECT_EQ(b.damageMin, figure(5));
    EXPECT_EQ(b.damageMax, figure(6));
  } else {
    EXPECT_EQ(b.damageMin, b.damageSteps.back().min);
    EXPECT_EQ(b.damageMax, b.damageSteps.back().max);
  }
  for (const DamageStep& step : b.damageSteps) {
    EXPECT_NE(LineOf(text, step.line).find("\"" + step.ability + "\""), std::string::npos);
  }
  // Lives until the function returns, so all the floating-point steps below run under it. The
  // bitwise comparisons leave no room for a rounding difference.
  [[maybe_unused]] const X87Precision precision;
  const auto combat = CombatValues(figure(2), figure(3), figure(1), b.damageMin, b.damageMax,
                                   b.attackReduction, b.defenceReduction);
  ASSERT_TRUE(std::holds_alternative<CombatResult>(combat));
  EXPECT_EQ(std::get<CombatResult>(combat).fightValue, b.fightBeforeBonuses);
  EXPECT_EQ(std::get<CombatResult>(combat).aiValue, b.aiBeforeBonuses);

  ValuePair values{static_cast<double>(b.fightBeforeBonuses),
                   static_cast<double>(b.aiBeforeBonuses)};
  for (const BonusStep& step : b.bonuses) {
    SCOPED_TRACE(step.ability);
    const AbilityBonus* row = nullptr;
    for (const AbilityBonus& bonus : AbilityBonuses) {
      if (bonus.name == step.ability) row = &bonus;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(step.fightPercent, row->fightPercent);
    EXPECT_EQ(step.aiPercent, row->aiPercent);
    EXPECT_NE(LineOf(text, step.line).find("\"" + step.ability + "\""), std::string::npos);
    // Works on the unrounded running values, not the step's stored ones, so the order of the
    // bonuses matters.
    values.fightValue = ApplyPercent(values.fightValue, step.fightPercent);
    values.aiValue = ApplyPercent(values.aiValue, step.aiPercent);
    EXPECT_TRUE(SameBits(values.fightValue, step.fightValue));
    EXPECT_TRUE(SameBits(values.aiValue, step.aiValue));
  }
  EXPECT_EQ(b.speed, figure(4));
  EXPECT_EQ(b.speedFactor, SpeedFactor(b.speed));
  values = ApplySpeedBonus(values, b.speed);
  EXPECT_TRUE(SameBits(values.fightValue, b.fightAfterSpeed));
  EXPECT_TRUE(SameBits(values.aiValue, b.aiAfterSpeed));
  // A kept line holds the modder's number, not the one computed.
  if (!report.fightValue->kept) {
    // Truncation comes last, after the speed bonus, so no fraction is lost between steps.
    EXPECT_EQ(TruncateToInt32(values.fightValue), report.fightValue->after);
  }
  if (!report.aiValue->kept) {
    EXPECT_EQ(TruncateToInt32(values.aiValue), report.aiValue->after);
  }
  for (const UnratedAbility& ability : b.unrated) {
    // Unrated abilities take no part in the sums, so just their lines are checked.
    EXPECT_NE(LineOf(text, ability.line).find("\"" + ability.ability + "\""), std::string::npos);
  }
}

}  // namespace quilvex::test
