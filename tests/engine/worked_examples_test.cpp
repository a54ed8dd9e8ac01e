// The worked examples and precision examples of the value computation, each with
// the number it must give to the last unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

#include "engine/ability_bonuses.h"
#include "tests/reference/by_key.h"
#include "values/combat_formula.h"
#include "text/creature_text.h"
#include "values/number_formats.h"
#include "engine/reduction_fractions.h"
#include "engine/value_update.h"
#include "values/speed_bonus.h"

namespace quilvex {
namespace {

// Checks each stage before the final values, so a failure shows where the numbers part. In the
// first row the damage gives (1 + 3) × 25 + 1 = 101 and the hit points 10 × 8 + 1 = 81. Then
// sqrt(101) × 81^0.57 is about 123.03, written as 123, and sqrt(101) × 81^0.67 × 0.6 is about
// 114.5, written as 114.
TEST(WorkedExamples, CombatValuesGiveEveryColumnOfTheTable) {
  struct Case {
    std::int32_t attack, defense, hitPoints, damageMin, damageMax;
    double attackReduction, defenceReduction;
    std::int32_t a;
    Extended offense;
    std::int32_t d;
    Extended survivability;
    std::int32_t fightValue, aiValue;
  };
  // The two rows with attack 40 differ only in defenceReduction: 0.5 raises the attack factor from
  // 1 to 2 and the offense from 251 to 501. In the last row offense and survivability are both 1,
  // so the fight value is 1 and the AI value 0.6, truncated to 0.
  const Case kCases[] = {
      {4, 5, 10, 1, 3, 0.0, 0.0, 1, 101, 1, 81, 123, 114},
      {4, 5, 10, 0, 0, 0.0, 0.0, 1, 1, 1, 81, 12, 11},
      {30, 30, 250, 25, 45, 0.0, 0.0, 1, 1751, 1, 2001, 3186, 4089},
      {45, 12, 40, 6, 9, 0.0, 0.0, 2, 751, 1, 321, 735, 785},
      {120, 0, 100, 10, 20, 0.0, 0.0, 4, 3001, 1, 801, 2475, 2898},
      {40, 10, 50, 4, 6, 0.0, 0.0, 1, 251, 1, 401, 482, 527},
      {40, 10, 50, 4, 6, 0.0, 0.5, 2, 501, 1, 401, 681, 745},
      {10, -20, 50, 4, 6, 0.0, 0.0, 1, 251, 2, 226, 348, 359},
      {10, 10, 0, 0, 0, 0.0, 0.0, 1, 1, 1, 1, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("attack " + std::to_string(c.attack) + ", defense " + std::to_string(c.defense) +
                 ", hitPoints " + std::to_string(c.hitPoints) + ", damage " +
                 std::to_string(c.damageMin) + "-" + std::to_string(c.damageMax) +
                 ", defenceReduction " + std::to_string(c.defenceReduction));
    // The reductions cross over: the attack factor takes the defenceReduction and the defense
    // factor the attackReduction. Both are doubles, so the compiler would not notice a swap.
    const std::int32_t a = MeanAttackFactor(c.attack, c.defenceReduction);
    const std::int32_t d = MeanDefenseFactor(c.defense, c.attackReduction);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(Offense(a, c.damageMin, c.damageMax), c.offense);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(Survivability(d, c.hitPoints), c.survivability);
    // Starts again from the raw figures, so it also checks that CombatValues joins the stages in
    // the way the steps above do.
    const auto result = CombatValues(c.attack, c.defense, c.hitPoints, c.damageMin, c.damageMax,
                                     c.attackReduction, c.defenceReduction);
    // The result can hold something other than values, and std::get would then throw; the ASSERT
    // ends the test with a plain failure first.
    ASSERT_TRUE(std::holds_alternative<CombatResult>(result));
    EXPECT_EQ(std::get<CombatResult>(result).fightValue, c.fightValue);
    EXPECT_EQ(std::get<CombatResult>(result).aiValue, c.aiValue);
  }
}

// Builds bare "type" lines with no braces around them, one ability to a line, which is enough text
// for the bonus pass to find them.
CreatureText Abilities(std::initializer_list<const char*> types) {
  std::string bytes;
  for (const char* type : types) bytes += std::string("\"type\" : \"") + type + "\",\n";
  return ParseCreatureText(std::move(bytes));
}

// Lets integer results share a column with fractions. Without the cast, an integer computed at run
// time would be a narrowing conversion inside the braces of a case.
Extended Whole(std::int64_t value) { return static_cast<Extended>(value); }

ValuePair Bonused(std::initializer_list<const char*> types, ValuePair values) {
  return ApplyAbilityBonuses(Abilities(types), values);
}

TEST(WorkedExamples, PrecisionExamplesGiveTheirNumbers) {
  // The expected decimals are double literals widened to Extended, so 706.2 here means the double
  // nearest 706.2. A result passes only if it was rounded to that same double; one left with extra
  // bits would differ.
  struct Case {
    const char* example;
    Extended got;
    Extended expected;
  };
  const ValuePair afterBonuses{535.0, 321.0};
  // The double 0.2 lies slightly above 0.2, so in extended precision 10 × (1 - 0.2) falls just
  // under 8 and truncates to 7; in double it would round to 8. For the bonuses, 1000 × 1.07 × 1.1
  // is 1177, and NOT_ACTIVE multiplies that by 0.9 to give 1059.3. The A and D rows stand in pairs
  // on both sides of each step, such as attack 42 and 43, so a step that moves by one is caught.
  const Case kCases[] = {
      // extended precision decides the scaled reference values
      {"defenceReduction 0.2 scales 10 to 7", Whole(ScaledReference(10, 0.2)), 7},
      {"defenceReduction 0.1 scales 10 to 8", Whole(ScaledReference(10, 0.1)), 8},
      {"defenceReduction 0.5 scales 10 to 5", Whole(ScaledReference(10, 0.5)), 5},
      {"defenceReduction -0.01 scales 50 to 50", Whole(ScaledReference(50, -0.01)), 50},
      // the reduction fraction of a "val"
      {"val 99 gives 0.99", ReductionFromVal(99), 0.99},
      {"val 100 gives 1.0", ReductionFromVal(100), 1.0},
      {"val 150 gives 1.0", ReductionFromVal(150), 1.0},
      {"no val (-1) gives -0.01", ReductionFromVal(-1), -0.01},
      {"val 35 gives the double nearest 0.35", ReductionFromVal(35), 0.35},
      {"val 57 gives the double nearest 0.57", ReductionFromVal(57), 0.57},
      {"val 70 gives the double nearest 0.70", ReductionFromVal(70), 0.70},
      {"val 95 gives the double nearest 0.95", ReductionFromVal(95), 0.95},
      // the bonus pass
      {"FLYING and SHOOTER take 1000 to 1177",
       Bonused({"FLYING", "SHOOTER"}, {1000, 600}).fightValue, 1177.0},
      {"FLYING and SHOOTER take 600 to 706.2", Bonused({"FLYING", "SHOOTER"}, {1000, 600}).aiValue,
       706.2},
      {"with NOT_ACTIVE 1000 becomes 1059.3",
       Bonused({"FLYING", "SHOOTER", "NOT_ACTIVE"}, {1000, 600}).fightValue, 1059.3},
      {"with NOT_ACTIVE 600 becomes 635.58",
       Bonused({"FLYING", "SHOOTER", "NOT_ACTIVE"}, {1000, 600}).aiValue, 635.58},
      // the speed bonus and the truncation
      {"speed 11 takes 535 to 588.5", ApplySpeedBonus(afterBonuses, 11).fightValue, 588.5},
      {"speed 11 takes 321 to 353.1", ApplySpeedBonus(afterBonuses, 11).aiValue, 353.1},
      {"speed 8 takes 535 to 561.75", ApplySpeedBonus(afterBonuses, 8).fightValue, 561.75},
      {"speed 8 takes 321 to 337.05", ApplySpeedBonus(afterBonuses, 8).aiValue, 337.05},
      {"speed 5 leaves 535", ApplySpeedBonus(afterBonuses, 5).fightValue, 535.0},
      {"speed 5 leaves 321", ApplySpeedBonus(afterBonuses, 5).aiValue, 321.0},
      {"588.5 is written as 588", Whole(*TruncateToInt32(588.5)), 588},
      {"353.1 is written as 353", Whole(*TruncateToInt32(353.1)), 353},
      {"561.75 is written as 561", Whole(*TruncateToInt32(561.75)), 561},
      {"337.05 is written as 337", Whole(*TruncateToInt32(337.05)), 337},
      {"588.99 is written as 588", Whole(*TruncateToInt32(588.99)), 588},
      // A with both reductions 0.0
      {"A of attack -1000", Whole(MeanAttackFactor(-1000, 0.0)), 1},
      {"A of attack 42", Whole(MeanAttackFactor(42, 0.0)), 1},
      {"A of attack 43", Whole(MeanAttackFactor(43, 0.0)), 2},
      {"A of attack 62", Whole(MeanAttackFactor(62, 0.0)), 2},
      {"A of attack 63", Whole(MeanAttackFactor(63, 0.0)), 3},
      {"A of attack 109", Whole(MeanAttackFactor(109, 0.0)), 3},
      {"A of attack 110", Whole(MeanAttackFactor(110, 0.0)), 4},
      // D with both reductions 0.0
      {"D of defense 1000", Whole(MeanDefenseFactor(1000, 0.0)), 1},
      {"D of defense -15", Whole(MeanDefenseFactor(-15, 0.0)), 1},
      {"D of defense -16", Whole(MeanDefenseFactor(-16, 0.0)), 2},
      {"D of defense -35", Whole(MeanDefenseFactor(-35, 0.0)), 2},
      {"D of defense -36", Whole(MeanDefenseFactor(-36, 0.0)), 3},
      {"D of defense -59", Whole(MeanDefenseFactor(-59, 0.0)), 3},
      {"D of defense -60", Whole(MeanDefenseFactor(-60, 0.0)), 4},
      // survivability: 4.5 × hitPoints + 1 for D = 2, truncated
      {"D 2 and hitPoints 3 give 14", Survivability(2, 3), 14},
      {"D 2 and hitPoints -1 give -3", Survivability(2, -1), -3},
      {"hitPoints 0 give 1", Survivability(1, 0), 1},
      {"D 3 and hitPoints 3 give 11", Survivability(3, 3), 11},
      {"D 4 and hitPoints 4 give 12", Survivability(4, 4), 12},
      // offense
      {"damage 0-0 gives 1", Offense(1, 0, 0), 1},
      {"A 4 and damage 10-20 give 3001", Offense(4, 10, 20), 3001},
      {"damage 0-(-1) gives -24", Offense(1, 0, -1), -24},
      // the power value and its edges
      {"offense 0 gives 0 whatever the rest", Whole(*PowerValue(0, -5, 0.57, 1.0)), 0},
      {"damage 0-0: fight value trunc(81^0.57)", Whole(*PowerValue(1, 81, 0.57, 1.0)), 12},
      {"damage 0-0: AI value trunc(81^0.67 × 0.6)", Whole(*PowerValue(1, 81, 0.67, 0.6)), 11},
      {"hitPoints 0: fight value trunc(sqrt(101))", Whole(*PowerValue(101, 1, 0.57, 1.0)), 10},
      {"hitPoints 0: AI value trunc(sqrt(101) × 0.6)", Whole(*PowerValue(101, 1, 0.67, 0.6)), 6},
  };
  // The comparison is exact, with no tolerance, because a difference in the last bit is what these
  // examples are there to find.
  for (const Case& c : kCases) EXPECT_EQ(c.got, c.expected) << c.example;
}

TEST(WorkedExamples, ReductionsNeedTheExtendedHundredth) {
  // With the double 0.01 these "val"s miss the double nearest val / 100; only the
  // extended 1/100 gives it.
  for (const std::int32_t val : {35, 41, 47, 57, 69, 70, 82, 83, 94, 95}) {
    // Widening the double 0.01 keeps its rounding error, and the product carries that error into
    // the final rounding to double.
    const double withDouble = static_cast<double>(val * static_cast<Extended>(0.01));
    // Keeps the list meaningful: a "val" for which both hundredths give the same double would
    // prove nothing, and it fails here if someone adds it.
    EXPECT_NE(withDouble, val / 100.0) << "val " << val;
    // Dividing by 100.0 rounds once and 100 is exact in double, so val / 100.0 is the double
    // nearest the true fraction.
    EXPECT_EQ(ReductionFromVal(val), val / 100.0) << "val " << val;
  }
}

}  // namespace
}  // namespace quilvex
