// The software extended type on its own, with results worked out by hand and
// matched on the x87: these run on every machine, where it stands in for long
// double too.
#include "values/soft_extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace quilvex {
namespace {

using S = SoftExtended;

// The format stores its leading 1 explicitly as bit 63, so a normal number has this bit set and an
// exact power of two has no other significand bit.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
const S kOne = S::FromBits(0x3fff, kTop);
// 0x7ffe is the highest finite biased exponent; 0x7fff is kept for infinities and NaNs.
const S kLargest = S::FromBits(0x7ffe, ~std::uint64_t{0});
const S kSmallestNormal = S::FromBits(0x0001, kTop);
// Adds the bias 16383, so the exponent must lie in -16382 to 16383 for a normal number:
// Power2(-1075) has the biased exponent 15308.
S Power2(int exponent) { return S::FromBits(static_cast<std::uint16_t>(16383 + exponent), kTop); }

TEST(SoftExtended, ArithmeticRoundsAsTheX87) {
  struct Case {
    const char* what;
    S got;
    std::uint16_t signExponent;
    std::uint64_t significand;
  };
  // One place is 2^-63 just above 1 but 2^-64 just below it, so the ties lie at 2^-64 and 2^-65.
  // The double 0.2 is slightly above 0.2, which leaves the product with 10 under 8, in the binade
  // of 4. Biased exponents 0 and 1 share one scale, so 0.75 of the smallest normal is just kTop x
  // 0.75.
  const Case kCases[] = {
      {"1 + 2^-64, a tie, to the even 1", kOne + Power2(-64), 0x3fff, kTop},
      {"1 + 2^-63 + 2^-64, a tie, up to even", (kOne + Power2(-63)) + Power2(-64), 0x3fff,
       kTop | 2},
      {"1 - 3 x 2^-66, exponents 65 apart", kOne - S(3) * Power2(-66), 0x3ffe, ~std::uint64_t{0}},
      {"1 - 2^-65, a tie, to the even 1", kOne - Power2(-65), 0x3fff, kTop},
      {"1 - (2^-65 + 2^-129), just past the tie", kOne - (Power2(-65) + Power2(-129)), 0x3fff,
       kTop},
      {"1 / 3", kOne / S(3), 0x3ffd, 0xaaaaaaaaaaaaaaabULL},
      {"the hundredth", S(1) / S(100), 0x3ff8, 0xa3d70a3d70a3d70aULL},
      {"10 x (1 - 0.2), just below 8", S(10) * (kOne - S(0.2)), 0x4001, 0xffffffffffffff00ULL},
      {"the largest x 2 overflows", kLargest * S(2), 0x7fff, kTop},
      {"the largest + the largest overflows", kLargest + kLargest, 0x7fff, kTop},
      {"the smallest normal x 0.75, a denormal", kSmallestNormal * S(0.75), 0x0000,
       0x6000000000000000ULL},
      {"the smallest normal / 3, rounded as a denormal", kSmallestNormal / S(3), 0x0000,
       0x2aaaaaaaaaaaaaabULL},
      {"infinity - infinity", (kLargest * S(2)) - (kLargest * S(2)), 0xffff, 0xc000000000000000ULL},
      {"0 / 0", S(0) / S(0), 0xffff, 0xc000000000000000ULL},
      {"1 / -0", kOne / -S(0), 0xffff, kTop},
      {"-0 + -0 keeps the sign", -S(0) + -S(0), 0x8000, 0},
      {"x - x is +0", S(5) - S(5), 0x0000, 0},
  };
  // Bits are compared because == cannot tell -0 from +0 and fails for NaN.
  for (const Case& c : kCases) {
    EXPECT_EQ(c.got.SignExponent(), c.signExponent) << c.what;
    EXPECT_EQ(c.got.Significand(), c.significand) << c.what;
  }
}

TEST(SoftExtended, ConvertsAndComparesAsTheX87) {
  EXPECT_EQ(static_cast<double>(kOne + Power2(-53)), 1.0);  // a tie, to even
  // 1.5 double places above 1: the tie lies between 1 + 2^-52, whose last bit is odd, and 1 +
  // 2^-51.
  EXPECT_EQ(static_cast<double>(kOne + S(3) * Power2(-53)), 1.0 + 0x1p-51);
  EXPECT_EQ(static_cast<double>(kLargest), std::numeric_limits<double>::infinity());
  EXPECT_EQ(static_cast<double>(Power2(-1074)), 0x1p-1074);
  EXPECT_EQ(static_cast<double>(Power2(-1075)), 0.0);  // a tie, to the even 0
  EXPECT_TRUE(std::isnan(static_cast<double>(S(0) / S(0))));
  // A subnormal double becomes a normal extended number, as the exponent range is far wider.
  EXPECT_EQ(S(0x1p-1074).SignExponent(), 16383 - 1074);

  EXPECT_EQ(static_cast<std::int64_t>(S(-2.75)), -2);
  EXPECT_EQ(static_cast<std::int32_t>(S(2147483647)), 2147483647);
  // NaN converts to the x87's "integer indefinite", the lowest value.
  EXPECT_EQ(static_cast<std::int64_t>(S(0) / S(0)), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(S(-2.75).Trunc(), S(-2));
  // Truncation to zero keeps the sign, visible only in the sign bit.
  EXPECT_EQ(S(0.5).Trunc().SignExponent(), 0x0000);
  EXPECT_EQ(S(-0.5).Trunc().SignExponent(), 0x8000);

  const S nan = S(0) / S(0);
  EXPECT_FALSE(nan == nan);
  // NaN is unordered, so <= cannot be computed as the negation of >.
  EXPECT_FALSE(nan < S(1) || nan > S(1) || nan <= S(1) || nan >= S(1));
  EXPECT_TRUE(S(0) == -S(0));
  EXPECT_TRUE(S(-3) < S(-2) && S(-2) < -S(0) && kSmallestNormal * S(0.5) < kSmallestNormal);
  EXPECT_TRUE(S(1) <= S(1) && S(2) >= S(1) && !(S(1) > S(1)));
}

}  // namespace
}  // namespace quilvex
