// ExactPow against MPFR for a million bases drawn at random and the edges of the
// range; the whole range is checked by exact_pow_all (scripts/check-pow.sh).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/pow/pow_check.h"

namespace quilvex::test {
namespace {

std::vector<std::int32_t> SampleBases() {
  std::vector<std::int32_t> bases;
  for (std::int32_t b = 1; b <= 10000; ++b) bases.push_back(b);
  for (int k = 14; k <= 31; ++k) {
    const std::int64_t power = std::int64_t{1} << k;
    for (std::int64_t b = power - 3; b <= power + 3 && b <= 2147483647; ++b) {
      bases.push_back(static_cast<std::int32_t>(b));
    }
  }
  std::mt19937_64 random(20261222);  // a fixed sequence, the same on every run
  for (int i = 0; i < 1000000; ++i) {
    bases.push_back(static_cast<std::int32_t>(1 + random() % 2147483647));
  }
  return bases;
}

TEST(ExactPowAgainstMpfr, AMillionBasesWithBothExponentsAreCorrectlyRounded) {
  const std::vector<std::int32_t> bases = SampleBases();
  for (const double exponent : {0.57, 0.67}) {
    const PowCheck check = CheckExactPow(bases, exponent);
    EXPECT_EQ(check.wrong, 0u) << Describe(check, exponent);
    // The screen must leave MPFR some bases to decide, or it decided nothing.
    EXPECT_GT(check.askedMpfr, 0u) << Describe(check, exponent);
    EXPECT_GT(check.smallestMargin, 0x1p-50) << Describe(check, exponent);
  }
}

}  // namespace
}  // namespace quilvex::test
