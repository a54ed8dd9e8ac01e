#include "values/exact_pow.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>

// base^y = exp(y × ln(base)), evaluated in 128-bit fixed point with table-driven
// argument reduction (Tang's method, "Table-driven implementation of the
// logarithm/exponential function", ACM TOMS 1989/1990): ln(base) from a table of
// 128 logarithms and a short series, the exponential from a table of 2^(j/128)
// and a short series. Every table is computed here at compile time from the atanh
// and exp series, so no constant is copied from elsewhere. Each step errs by at
// most a few units of 2^-123; the result's relative error stays below 2^-115,
// about 2^-62 of its last place, far below the distance of any input the formula
// gives from a rounding boundary (the exhaustive check measures that distance).

namespace quilvex {
namespace {

using U128 = unsigned __int128;

// The high half of a × b: the product of two fractions held as value × 2^128.
constexpr U128 MulHi(U128 a, U128 b) {
  const U128 a1 = a >> 64, a0 = static_cast<std::uint64_t>(a);
  const U128 b1 = b >> 64, b0 = static_cast<std::uint64_t>(b);
  const U128 low = a0 * b0, cross1 = a0 * b1, cross2 = a1 * b0;
  const U128 middle =
      (low >> 64) + static_cast<std::uint64_t>(cross1) + static_cast<std::uint64_t>(cross2);
  return a1 * b1 + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
}

// n / d × 2^128 for n below d, truncated.
constexpr U128 Fraction(std::uint64_t n, std::uint64_t d) {
  const U128 high = (U128{n} << 64) / d;
  const U128 remainder = (U128{n} << 64) % d;
  return (high << 64) | ((remainder << 64) / d);
}

constexpr int kLogTerms = 17;       // ln(1 + u) for u below 2^-6.9: u^18 / 18 < 2^-128
constexpr int kExpTerms = 12;       // e^g - 1 for g below ln 2 / 128: g^13 / 13! < 2^-129
constexpr int kTableExpTerms = 34;  // e^x - 1 for x below ln 2
constexpr int kAtanhTerms = 42;     // atanh(s) for s up to 1/3: s^85 < 2^-134
constexpr int kSteps = 128;         // table entries of both reductions

struct Tables {
  std::array<U128, 2 * kAtanhTerms + 2> reciprocal{};       // 1/k × 2^128, from k = 2
  std::array<U128, kTableExpTerms + 1> inverseFactorial{};  // 1/k! × 2^128, from k = 2
  U128 ln2 = 0;                                             // ln 2 × 2^128
  std::array<std::uint32_t, kSteps> scale{};                // ceil(2^23 / i) for i = 128 + index
  std::array<U128, kSteps> logOfScale{};                    // ln(2^16 / scale) × 2^128
  std::array<U128, kSteps> power{};                         // 2^(j / 128) × 2^127
};

// ln(num / den) × 2^128 for 1 <= num / den < 2, as 2 atanh((num - den) / (num + den)).
constexpr U128 LnOfRatio(const Tables& t, std::uint64_t num, std::uint64_t den) {
  const U128 s = Fraction(num - den, num + den);
  const U128 s2 = MulHi(s, s);
  U128 h = t.reciprocal[2 * kAtanhTerms + 1];
  for (int j = kAtanhTerms - 1; j >= 1; --j) h = t.reciprocal[2 * j + 1] + MulHi(s2, h);
  return (s + MulHi(s, MulHi(s2, h))) << 1;
}

// (e^x - 1) × 2^128 for x × 2^128 below ln 2, from the series' first terms.
constexpr U128 ExpMinusOne(const Tables& t, U128 x, int terms) {
  U128 h = t.inverseFactorial[terms];
  for (int k = terms - 1; k >= 2; --k) h = t.inverseFactorial[k] + MulHi(x, h);
  return x + MulHi(x, MulHi(x, h));
}

constexpr Tables MakeTables() {
  Tables t;
  for (std::size_t k = 2; k < t.reciprocal.size(); ++k) t.reciprocal[k] = Fraction(1, k);
  t.inverseFactorial[2] = U128{1} << 127;
  for (std::size_t k = 3; k < t.inverseFactorial.size(); ++k) {
    t.inverseFactorial[k] = t.inverseFactorial[k - 1] / k;
  }
  t.ln2 = LnOfRatio(t, 2, 1);
  for (int index = 0; index < kSteps; ++index) {
    const std::uint32_t i = 128 + index;
    t.scale[index] = ((std::uint32_t{1} << 23) + i - 1) / i;
    t.logOfScale[index] = LnOfRatio(t, std::uint64_t{1} << 16, t.scale[index]);
    t.power[index] = (U128{1} << 127) + (ExpMinusOne(t, (t.ln2 >> 7) * index, kTableExpTerms) >> 1);
  }
  return t;
}

constexpr Tables kTables = MakeTables();

// The power as significand × 2^(binade - 127), the significand's top bit set.
struct Estimate {
  std::int32_t binade;
  U128 significand;
};

// K × ln 2 / 128 × 2^123; ln2 × 2^128 is ln 2 / 128 × 2^135.
constexpr U128 StepsOfLn2(std::uint64_t k) {
  return ((U128{k} * static_cast<std::uint64_t>(kTables.ln2 >> 64)) << 52) +
         ((U128{k} * static_cast<std::uint64_t>(kTables.ln2)) >> 12);
}

// v × 2^82 × h / 2^128 for v below 2^40, as MulHi gives it: the low 82 bits of
// the first factor are zero, so two products of 64 bits do instead of four.
constexpr U128 MulHiShort(std::uint64_t v, U128 h) {
  return ((U128{v} * static_cast<std::uint64_t>(h >> 64)) << 18) +
         ((U128{v} * static_cast<std::uint64_t>(h)) >> 46);
}

// ln(base) × 2^123 for a base of 1 and up: base = 2^k × m / 2^30 and
// m × scale / 2^46 = 1 + u, so ln(base) = k ln 2 + ln(2^16 / scale) + ln(1 + u),
// u exact and below 2^-6.9.
U128 LnOf(std::uint32_t base) {
  const int k = std::bit_width(base) - 1;
  const std::uint64_t m = std::uint64_t{base} << (30 - k);
  const int index = static_cast<int>(m >> 23) - 128;
  const std::uint64_t scaled = m * kTables.scale[index];
  // u × 2^128 = v × 2^82, v below 2^46 / 128 × 1.01.
  const std::uint64_t v = scaled - (std::uint64_t{1} << 46);
  U128 h = kTables.reciprocal[kLogTerms];
  for (int n = kLogTerms - 1; n >= 2; --n) h = kTables.reciprocal[n] - MulHiShort(v, h);
  const U128 u = U128{v} << 82;
  const U128 lnOfOnePlusU = u - MulHiShort(v, MulHiShort(v, h));
  return U128(k) * (kTables.ln2 >> 5) + (kTables.logOfScale[index] >> 5) + (lnOfOnePlusU >> 5);
}

// base^exponent from ln(base) × 2^123.
Estimate Raise(U128 ln, double exponent) {
  // t = exponent × ln(base) × 2^123, the exponent exactly as exponent × 2^64.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(exponent);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t y = ((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52))
                          << (biased - 1011);
  const U128 t = MulHi(ln, U128{y} << 64);

  // t = K ln 2 / 128 + g with 0 <= g < ln 2 / 128; the estimate of K in double
  // only starts the exact search.
  const double estimate = static_cast<double>(static_cast<std::uint64_t>(t >> 64)) * 0x1p-59;
  std::uint64_t steps = static_cast<std::uint64_t>(estimate * (kSteps / 0.6931471805599453));
  while (steps > 0 && StepsOfLn2(steps) > t) --steps;
  while (StepsOfLn2(steps + 1) <= t) ++steps;
  const U128 g = (t - StepsOfLn2(steps)) << 5;

  const U128 power = kTables.power[steps % kSteps];
  const U128 significand = power + MulHi(power, ExpMinusOne(kTables, g, kExpTerms));
  return Estimate{static_cast<std::int32_t>(steps / kSteps), significand};
}

Estimate Evaluate(std::uint32_t base, double exponent) { return Raise(LnOf(base), exponent); }

bool Rounds(std::int32_t base, double exponent) {
  return base >= 1 && exponent >= 0x1p-10 && exponent < 1.0;
}

constexpr int kDropped = 128 - 53;  // significand bits below a double's last place

// The estimate rounded to the nearest double, ties to even.
double Rounded(const Estimate& e) {
  std::uint64_t significand = static_cast<std::uint64_t>(e.significand >> kDropped);
  const U128 rest = e.significand & ((U128{1} << kDropped) - 1);
  const U128 half = U128{1} << (kDropped - 1);
  std::int32_t binade = e.binade;
  if (rest > half || (rest == half && (significand & 1) != 0)) {
    if (++significand == std::uint64_t{1} << 53) {
      significand >>= 1;
      ++binade;
    }
  }
  return std::bit_cast<double>((static_cast<std::uint64_t>(binade + 1023) << 52) |
                               (significand & ((std::uint64_t{1} << 52) - 1)));
}

}  // namespace

double ExactPow(std::int32_t base, double exponent) {
  if (base < 0) return std::numeric_limits<double>::quiet_NaN();
  if (!Rounds(base, exponent)) return std::pow(static_cast<double>(base), exponent);
  return Rounded(Evaluate(static_cast<std::uint32_t>(base), exponent));
}

std::array<double, 2> ExactPows(std::int32_t base, double first, double second) {
  if (!Rounds(base, first) || !Rounds(base, second)) {
    return {ExactPow(base, first), ExactPow(base, second)};
  }
  const U128 ln = LnOf(static_cast<std::uint32_t>(base));
  return {Rounded(Raise(ln, first)), Rounded(Raise(ln, second))};
}

double ExactPowMargin(std::int32_t base, double exponent) {
  if (!Rounds(base, exponent)) return 0.0;
  const Estimate e = Evaluate(static_cast<std::uint32_t>(base), exponent);
  const U128 rest = e.significand & ((U128{1} << kDropped) - 1);
  const U128 half = U128{1} << (kDropped - 1);
  const U128 distance = rest > half ? rest - half : half - rest;
  return std::ldexp(static_cast<double>(distance), -kDropped);
}

}  // namespace quilvex
