// The formula's power, the same double on every machine. The expected values are
// MPFR's; C libraries give some of them one place off.
#include "values/exact_pow.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <variant>
#include <vector>

#include "values/combat_formula.h"

namespace quilvex {
namespace {

TEST(ExactPow, GivesTheExactPowerRoundedToTheNearestDouble) {
  struct Case {
    std::int32_t base;
    double exponent;
    double expected;
  };
  const Case kCases[] = {
      {1, 0.57, 1.0},
      {1, 0.67, 1.0},
      {81, 0.57, 0x1.87baca054f1eep+3},
      {81, 0.67, 0x1.2ff3b38435e1p+4},
      {2001, 0.57, 0x1.30a0f328da45cp+6},
      {2001, 0.67, 0x1.45bc5ffae8cp+7},
      {624, 0.57, 0x1.3993e5b2574a1p+5},   // glibc gives ...a2
      {1202, 0.67, 0x1.cf0417971008p+6},   // glibc gives ...081
      {2493, 0.67, 0x1.796d8663743eep+7},  // glibc gives ...ed
      {3193, 0.57, 0x1.8d9b3d8b6dd42p+6},  // glibc gives ...43
      {2147483647, 0.57, 0x1.97508ed730caap+17},
      {2147483647, 0.67, 0x1.b48c8f7cdbd34p+20},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ExactPow(c.base, c.exponent), c.expected) << c.base << "^" << c.exponent;
  }
}

TEST(ExactPow, KeepsTheResultsOfOtherBases) {
  EXPECT_EQ(ExactPow(0, 0.57), 0.0);
  EXPECT_TRUE(std::isnan(ExactPow(-1, 0.57)));
  EXPECT_TRUE(std::isnan(ExactPow(-2147483647 - 1, 0.67)));
  EXPECT_EQ(ExactPowMargin(0, 0.57), 0.0);
  EXPECT_EQ(ExactPowMargin(-5, 0.57), 0.0);
}

TEST(ExactPow, TwoExponentsOfOneBaseAreEachExponentsPowerAlone) {
  // ExactPows finds the base's logarithm once for both; every bit of each
  // result, NaN included, must be ExactPow's. Bases on both sides of every
  // power of two, the ends of the range, and exponents the exact evaluation
  // does not take, so that both of its ways are met.
  std::vector<std::int32_t> bases = {-2147483647 - 1, -1, 0, 1, 2, 3, 2147483646, 2147483647};
  for (int k = 1; k < 31; ++k) {
    for (const std::int32_t d : {-1, 0, 1}) bases.push_back((std::int32_t{1} << k) + d);
  }
  for (std::int32_t base = 4; base < 200000; base += 7) bases.push_back(base);
  const double pairs[][2] = {{0.57, 0.67}, {0.67, 0.57}, {0.57, 1.5}, {0.0, 0.67}, {0x1p-11, 0.57}};
  const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
  for (const std::int32_t base : bases) {
    for (const auto& pair : pairs) {
      const std::array<double, 2> both = ExactPows(base, pair[0], pair[1]);
      ASSERT_EQ(bits(both[0]), bits(ExactPow(base, pair[0]))) << base << "^" << pair[0];
      ASSERT_EQ(bits(both[1]), bits(ExactPow(base, pair[1]))) << base << "^" << pair[1];
    }
  }
}

TEST(ExactPow, TellsHowFarTheExactPowerLiesFromARoundingBoundary) {
  // 1 is exact, half a place from either boundary; 81^0.57 lies well inside.
  EXPECT_EQ(ExactPowMargin(1, 0.57), 0.5);
  const double margin = ExactPowMargin(81, 0.57);
  EXPECT_GT(margin, 0x1p-20);
  EXPECT_LE(margin, 0.5);
}

TEST(ExactPow, DecidesTheCreatureThatLinuxAndWindowsRatedApart) {
  // glibc and mingw-w64 round 1342332505^0.67 differently; the exact power
  // rounds as glibc does, and the AI value follows.
  const auto values = CombatValues(10, 10, 167791563, 143395, 143396, 0.0, 0.0);
  ASSERT_TRUE(std::holds_alternative<CombatResult>(values));
  EXPECT_EQ(std::get<CombatResult>(values).aiValue, 2096864252);
  EXPECT_EQ(std::get<CombatResult>(values).fightValue, 427201781);
}

}  // namespace
}  // namespace quilvex
