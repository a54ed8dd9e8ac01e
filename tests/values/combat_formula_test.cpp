#include "values/combat_formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <variant>

#include "values/reference_tables.h"
#include "tests/support/messages.h"

namespace quilvex {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(AttackFactor, CountsOneStepPerTwentyPointsUpToThree) {
  struct Case { std::int32_t a, d, expected; };
  const Case kCases[] = {
      // the step edges
      {0, 0, 1}, {19, 0, 1}, {20, 0, 2}, {39, 0, 2}, {40, 0, 3}, {59, 0, 3}, {60, 0, 4},
      {1000, 0, 4}, {-20, -40, 2},
      // below the defense it is 1, however large the gap
      {0, 1, 1}, {-5, 5, 1}, {kMin, kMax, 1},
      // differences beyond 32 bits neither overflow nor wrap around
      {kMax, kMin, 4}, {kMax, -1, 4}, {0, kMin, 4},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(AttackFactor(c.a, c.d), c.expected) << "a " << c.a << ", d " << c.d;
  }
}

TEST(ScaledReference, StaysDefinedForEveryReduction) {
  struct Case { std::int32_t reference; double reduction; std::int64_t expected; };
  const Case kCases[] = {
      {10, 0.0, 10}, {50, 1.0, 0}, {10, 2.0, -10},
      // the lowest reduction a 32-bit "val" gives
      {50, -21474836.48, 1073741874},
      // far outside what a "val" gives: held at 2^40, NaN scales to 0
      {50, -1e300, std::int64_t{1} << 40}, {50, 1e300, -(std::int64_t{1} << 40)},
      {50, std::numeric_limits<double>::infinity(), -(std::int64_t{1} << 40)},
      {50, std::numeric_limits<double>::quiet_NaN(), 0},
      {0, std::numeric_limits<double>::infinity(), 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ScaledReference(c.reference, c.reduction), c.expected)
        << c.reference << " × (1 - " << c.reduction << ")";
  }
}

TEST(MeanFactors, AFullReductionLeavesOnlyTheCreaturesOwnFigure) {
  // With every reference value scaled to 0, the mean is the factor against 0.
  for (std::int32_t attack = -100; attack <= 200; ++attack) {
    const std::int32_t expected = attack < 0 ? 1 : 1 + std::min(attack / 20, 3);
    EXPECT_EQ(MeanAttackFactor(attack, 1.0), expected) << "attack " << attack;
  }
  for (std::int32_t defense = -200; defense <= 100; ++defense) {
    const std::int32_t expected = defense > 0 ? 1 : 1 + std::min(-defense / 20, 3);
    EXPECT_EQ(MeanDefenseFactor(defense, 1.0), expected) << "defense " << defense;
  }
}

// The factor as defined: one step for every full 20 points of advantage, in
// extended arithmetic, at most three.
std::int32_t FactorByDefinition(std::int64_t a, std::int64_t d) {
  if (a < d) return 1;
  const Extended steps = static_cast<Extended>(a - d) * static_cast<Extended>(0.05);
  std::int32_t factor = 1;
  for (int k = 1; k <= 3; ++k) factor += steps >= Extended{static_cast<double>(k)} ? 1 : 0;
  return factor;
}

// Both mean factors of figure, the field lowered by reduction, against the
// field's factors from their definition, averaged one by one.
void ExpectMeansByDefinition(std::int32_t figure, double reduction) {
  std::int32_t attackSum = 0;
  std::int32_t defenseSum = 0;
  for (std::size_t i = 0; i < kReferenceCount; ++i) {
    attackSum += FactorByDefinition(figure, ScaledReference(ReferenceDefense[i], reduction));
    defenseSum += FactorByDefinition(ScaledReference(ReferenceAttack[i], reduction), figure);
  }
  const auto count = static_cast<std::int32_t>(kReferenceCount);
  ASSERT_EQ(MeanAttackFactor(figure, reduction), attackSum / count)
      << "attack " << figure << ", reduction " << reduction;
  ASSERT_EQ(MeanDefenseFactor(figure, reduction), defenseSum / count)
      << "defense " << figure << ", reduction " << reduction;
}

TEST(MeanFactors, AreTheFieldsFactorsAveragedOneByOne) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  for (const double reduction : {0.0, -0.0, 0.2, 0.5, 0.99, 1.0, 1.5, -0.01, -3.0, kNaN}) {
    for (std::int32_t figure = -400; figure <= 400; ++figure) {
      ASSERT_NO_FATAL_FAILURE(ExpectMeansByDefinition(figure, reduction));
    }
  }
}

TEST(MeanFactors, AreTheFieldsFactorsForReductionsAndFiguresDrawnAtRandom) {
  // A reduction that keeps the references in order is answered by searches in
  // the sorted field; these compare them with the definition far from the
  // reductions and figures above, the clamps of the scaling included.
  std::mt19937_64 random(20250303);  // fixed, so that a failure can be run again
  std::uniform_real_distribution<double> reductions(-3.0, 1.0);
  std::uniform_int_distribution<std::int32_t> figures(kMin, kMax);
  std::uniform_int_distribution<std::int32_t> nearFigures(-300, 300);
  for (int round = 0; round < 2000; ++round) {
    const double reduction = round % 4 == 0 ? -1e12 * reductions(random) : reductions(random);
    const std::int32_t figure = round % 2 == 0 ? figures(random) : nearFigures(random);
    ASSERT_NO_FATAL_FAILURE(ExpectMeansByDefinition(figure, reduction));
  }
}

TEST(MeanFactors, AreOneToFourAtTheEndsOfTheRange) {
  for (const double reduction : {0.0, 0.5, 1.0, -0.01, -21474836.48}) {
    EXPECT_EQ(MeanAttackFactor(kMax, reduction), 4) << reduction;
    EXPECT_EQ(MeanAttackFactor(kMin, reduction), 1) << reduction;
    EXPECT_EQ(MeanDefenseFactor(kMax, reduction), 1) << reduction;
    EXPECT_EQ(MeanDefenseFactor(kMin, reduction), 4) << reduction;
  }
}

TEST(Survivability, IsTheTruncatedExactValueForEveryHitPoints) {
  // (7 + D) × hitPoints / D + 1, truncated toward zero: integer division does that.
  for (std::int32_t d = 1; d <= 4; ++d) {
    for (std::int64_t hitPoints = -3000; hitPoints <= 3000; ++hitPoints) {
      const std::int64_t exact = ((7 + d) * hitPoints + d) / d;
      ASSERT_EQ(Survivability(d, static_cast<std::int32_t>(hitPoints)), exact)
          << "D " << d << ", hitPoints " << hitPoints;
    }
    for (const std::int64_t hitPoints : {std::int64_t{kMax}, std::int64_t{kMin},
                                         std::int64_t{268435455}, std::int64_t{-268435456}}) {
      const std::int64_t exact = ((7 + d) * hitPoints + d) / d;
      EXPECT_EQ(Survivability(d, static_cast<std::int32_t>(hitPoints)), exact)
          << "D " << d << ", hitPoints " << hitPoints;
    }
  }
}

TEST(Offense, IsExactForEveryDamage) {
  struct Case { std::int32_t a, damageMin, damageMax; };
  const Case kCases[] = {
      {1, 0, 0}, {1, 1, 2}, {4, kMax, kMax}, {4, kMin, kMin}, {3, kMin, kMax}, {2, -7, 3},
  };
  for (const Case& c : kCases) {
    const std::int64_t exact =
        25 * c.a * (std::int64_t{c.damageMin} + c.damageMax) + 1;
    EXPECT_EQ(Offense(c.a, c.damageMin, c.damageMax), static_cast<Extended>(exact))
        << "A " << c.a << ", damage " << c.damageMin << "-" << c.damageMax;
  }
}

TEST(PowerValue, GivesNothingWhereItHasNoValueOrLeavesTheRange) {
  struct Case { std::int32_t offense, survivability; double exponent, scale; };
  const Case kCases[] = {
      {101, -3, 0.57, 1.0},       // a negative base with a fractional exponent
      {-24, 81, 0.57, 1.0},       // the root of a negative offense
      {kMax, kMax, 0.57, 1.0},    // far beyond 32 bits
      {kMax, 100000000, 0.67, 0.6},
  };
  for (const Case& c : kCases) {
    EXPECT_FALSE(PowerValue(c.offense, c.survivability, c.exponent, c.scale).has_value())
        << "offense " << c.offense << ", survivability " << c.survivability;
  }
  EXPECT_EQ(PowerValue(0, -3, 0.57, 1.0), 0);
  EXPECT_EQ(PowerValue(kMax, 1, 0.57, 1.0), 46340);  // sqrt(2^31 - 1) = 46340.95
}

TEST(CombatValues, RefusesAtTheFirstStepWithoutAValue) {
  struct Case {
    std::int32_t attack, defense, hitPoints, damageMin, damageMax;
    const char* reason;  // the whole reason the modder reads
  };
  const Case kCases[] = {
      {0, 0, 10, 0, -1,
       "the damage after the abilities' effects runs from 0 to -1, which sums to -1; the fight and "
       "AI values need a sum of 0 or more. Check the damage \"min\" and \"max\" and the \"val\" of "
       "\"ACID_BREATH\" and \"POISON\""},
      {0, 0, 10, kMin, kMin,
       "the damage after the abilities' effects runs from -2147483648 to -2147483648, which sums "
       "to -4294967296; the fight and AI values need a sum of 0 or more. Check the damage \"min\" "
       "and \"max\" and the \"val\" of \"ACID_BREATH\" and \"POISON\""},
      // the damage is checked before the hit points
      {0, 0, -5, 3, -4,
       "the damage after the abilities' effects runs from 3 to -4, which sums to -1; the fight and "
       "AI values need a sum of 0 or more. Check the damage \"min\" and \"max\" and the \"val\" of "
       "\"ACID_BREATH\" and \"POISON\""},
      {0, 0, -1, 0, 0, "\"hitPoints\" is -1; the fight and AI values need hit points of 0 or more"},
      // D 2: survivability -3
      {0, -20, -1, 0, 0,
       "\"hitPoints\" is -1; the fight and AI values need hit points of 0 or more"},
      {200, 0, 10, 10000000, 20000000,
       "the damage after the abilities' effects, 10000000 to 20000000, is too large: the values "
       "cannot be computed within 2147483647, the largest whole number this tool works with. Lower "
       "the damage \"min\" and \"max\""},
      {0, 0, 268435456, 0, 0,
       "\"hitPoints\" of 268435456 is too large: the values cannot be computed within 2147483647, "
       "the largest whole number this tool works with. Lower the hit points"},
      // the fight value is formed first, the AI value second
      {200, 0, 100000000, 0, 20000000,
       "the fight value would exceed 2147483647, the largest \"fightValue\" this tool writes. "
       "Lower the damage or the hit points"},
      {200, 0, 20000000, 0, 20000000,
       "the AI value would exceed 2147483647, the largest \"aiValue\" this tool writes. Lower the "
       "damage or the hit points"},
  };
  for (const Case& c : kCases) {
    const auto result =
        CombatValues(c.attack, c.defense, c.hitPoints, c.damageMin, c.damageMax, 0.0, 0.0);
    EXPECT_EQ(test::ReasonOf(result), c.reason);
  }
}

TEST(CombatValues, ComputesRightUpToTheEdgesOfTheRange) {
  struct Case {
    std::int32_t attack, defense, hitPoints, damageMin, damageMax;
    std::int32_t fightValue, aiValue;
  };
  const Case kCases[] = {
      {0, 0, 268435455, 0, 0, 208545, 1072862},               // survivability 2^31 - 1
      {200, 0, 2600000, 0, 20000000, 663454449, 2146686853},  // AI value just inside
  };
  for (const Case& c : kCases) {
    const auto result =
        CombatValues(c.attack, c.defense, c.hitPoints, c.damageMin, c.damageMax, 0.0, 0.0);
    ASSERT_TRUE(std::holds_alternative<CombatResult>(result)) << c.hitPoints;
    EXPECT_EQ(std::get<CombatResult>(result).fightValue, c.fightValue) << c.hitPoints;
    EXPECT_EQ(std::get<CombatResult>(result).aiValue, c.aiValue) << c.hitPoints;
  }
}

TEST(ReferenceTables, HoldTheFieldsZeroEntries) {
  for (const std::size_t i : {122u, 124u, 126u, 128u, 147u}) {
    EXPECT_EQ(ReferenceAttack[i], 0) << i;
    EXPECT_EQ(ReferenceDefense[i], 0) << i;
  }
  EXPECT_EQ(ReferenceAttack[148], 0);
  EXPECT_EQ(ReferenceDefense[148], 5);
  std::int64_t attackSum = 0;
  std::int64_t defenseSum = 0;
  for (std::size_t i = 0; i < kReferenceCount; ++i) {
    attackSum += ReferenceAttack[i];
    defenseSum += ReferenceDefense[i];
  }
  // Sums of the two tables as published: a slip in any entry shows here.
  EXPECT_EQ(attackSum, 1953);
  EXPECT_EQ(defenseSum, 1840);
}

}  // namespace
}  // namespace quilvex
