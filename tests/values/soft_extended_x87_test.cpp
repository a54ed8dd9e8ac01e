// The software extended type against the x87 itself: every operation on random
// operands of every kind (ties, far-apart exponents, overflow, underflow, NaN)
// must give the x87's bits. Built only where long double is the x87 format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "values/soft_extended.h"

namespace quilvex {
namespace {

static_assert(std::numeric_limits<long double>::digits == 64);

#ifdef NDEBUG
constexpr int kCasesPerOperation = 4000000;
#else
constexpr int kCasesPerOperation = 1000000;  // unoptimised builds with sanitizers
#endif

long double ToX87(SoftExtended v) {
  long double x = 0;
  const std::uint64_t significand = v.Significand();
  const std::uint16_t signExponent = v.SignExponent();
  std::memcpy(&x, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &signExponent, 2);
  return x;
}

SoftExtended FromX87(long double x) {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return SoftExtended::FromBits(signExponent, significand);
}

// The bits of a value, printed as sign and exponent, then significand, in hex.
struct Bits {
  std::uint16_t signExponent;
  std::uint64_t significand;
  explicit Bits(SoftExtended v) : signExponent(v.SignExponent()), significand(v.Significand()) {}
  bool operator==(const Bits&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Bits& bits) {
  std::ostringstream text;
  text << std::hex << bits.signExponent << ":" << bits.significand;
  return out << text.str();
}

// Operands of every kind the format has, and pairs of them built to round at a
// tie or to subtract across 64 and 65 places.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  SoftExtended One() {
    const std::uint16_t sign = Below(2) ? 0x8000 : 0;
    const std::uint64_t top = std::uint64_t{1} << 63;
    switch (Below(16)) {
      case 0:
        return SoftExtended::FromBits(sign, 0);
      case 1:
        return SoftExtended::FromBits(sign | 0x7fff, top);
      case 2:  // a quiet NaN with a payload of its own
        return SoftExtended::FromBits(sign | 0x7fff, top | (top >> 1) | (Bits64() >> 2));
      case 3:  // a denormal
        return SoftExtended::FromBits(sign, Bits64() >> (1 + Below(63)));
      case 4:  // close to the largest
        return SoftExtended::FromBits(sign | (0x7ffe - Below(3)), top | Bits64());
      case 5:  // close to the smallest normal
        return SoftExtended::FromBits(sign | (1 + Below(3)), top | Bits64());
      case 6:
      case 7:  // few significant bits, so that products and sums often tie
        return SoftExtended::FromBits(sign | Exponent(40), top | (Bits64() >> 31 << 31));
      default:
        return SoftExtended::FromBits(sign | Exponent(70), top | Bits64());
    }
  }

  // The second operand, often made from the first: exactly half its last place,
  // or 63 to 66 places below it with either sign.
  SoftExtended Partner(SoftExtended a) {
    const int biased = a.SignExponent() & 0x7fff;
    if (Below(4) != 0 || biased < 100 || biased > 0x7fff - 100) return One();
    const std::uint16_t sign = Below(2) ? 0x8000 : 0;
    const std::uint64_t top = std::uint64_t{1} << 63;
    const int gap = 63 + static_cast<int>(Below(4));
    const std::uint64_t significand = Below(2) ? top : top | Bits64();
    return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | (biased - gap)), significand);
  }

  std::uint64_t Bits64() { return rng_(); }
  std::uint64_t Below(std::uint64_t n) { return rng_() % n; }

 private:
  std::uint16_t Exponent(int spread) {
    return static_cast<std::uint16_t>(16383 - spread + static_cast<int>(Below(2 * spread + 1)));
  }
  std::mt19937_64 rng_;
};

using SoftOperation = std::function<SoftExtended(SoftExtended, SoftExtended)>;
using X87Operation = std::function<long double(long double, long double)>;

void ExpectSameAsX87(const char* name, std::uint64_t seed, const SoftOperation& soft,
                     const X87Operation& x87) {
  Operands operands(seed);
  int mismatches = 0;
  for (int i = 0; i < kCasesPerOperation && mismatches < 10; ++i) {
    const SoftExtended a = operands.One();
    const SoftExtended b = operands.Partner(a);
    const SoftExtended got = soft(a, b);
    const SoftExtended expected = FromX87(x87(ToX87(a), ToX87(b)));
    if (Bits(got) != Bits(expected)) {
      ++mismatches;
      ADD_FAILURE() << Bits(a) << " " << name << " " << Bits(b) << ": soft " << Bits(got)
                    << ", x87 " << Bits(expected);
    }
  }
}

TEST(SoftExtendedAgainstX87, Addition) {
  ExpectSameAsX87("+", 1, std::plus<SoftExtended>(), std::plus<long double>());
}
TEST(SoftExtendedAgainstX87, Subtraction) {
  ExpectSameAsX87("-", 2, std::minus<SoftExtended>(), std::minus<long double>());
}
TEST(SoftExtendedAgainstX87, Multiplication) {
  ExpectSameAsX87("*", 3, std::multiplies<SoftExtended>(), std::multiplies<long double>());
}
TEST(SoftExtendedAgainstX87, Division) {
  ExpectSameAsX87("/", 4, std::divides<SoftExtended>(), std::divides<long double>());
}

TEST(SoftExtendedAgainstX87, Comparisons) {
  Operands operands(5);
  for (int i = 0; i < kCasesPerOperation; ++i) {
    const SoftExtended a = operands.One();
    const SoftExtended b = operands.Below(4) == 0 ? a : operands.Partner(a);
    const long double x = ToX87(a), y = ToX87(b);
    ASSERT_EQ(a == b, x == y) << Bits(a) << " and " << Bits(b);
    ASSERT_EQ(a < b, x < y) << Bits(a) << " and " << Bits(b);
    ASSERT_EQ(a <= b, x <= y) << Bits(a) << " and " << Bits(b);
    ASSERT_EQ(a > b, x > y) << Bits(a) << " and " << Bits(b);
    ASSERT_EQ(a >= b, x >= y) << Bits(a) << " and " << Bits(b);
  }
}

TEST(SoftExtendedAgainstX87, ConversionsFromAndToDouble) {
  Operands operands(6);
  for (int i = 0; i < kCasesPerOperation; ++i) {
    // Any double, subnormals and NaNs included, loads exactly.
    std::uint64_t doubleBits = operands.Bits64();
    if (operands.Below(4) == 0) doubleBits &= 0x800fffffffffffffULL;  // subnormal or zero
    if (operands.Below(8) == 0) doubleBits |= 0x7ff0000000000000ULL;  // infinity or NaN
    double d = 0;
    std::memcpy(&d, &doubleBits, 8);
    const long double loaded = d;
    ASSERT_EQ(Bits(SoftExtended(d)), Bits(FromX87(loaded))) << std::hex << doubleBits;

    // Any extended value stores to the double nearest it; the last 11 bits are
    // often exactly half a place.
    SoftExtended v = operands.One();
    if (operands.Below(2) == 0) {
      const int biased = static_cast<int>(operands.Below(2200)) + 16383 - 1100;
      std::uint64_t significand = (std::uint64_t{1} << 63) | operands.Bits64();
      if (operands.Below(2) == 0) significand = (significand & ~0x7ffULL) | 0x400;
      v = SoftExtended::FromBits(static_cast<std::uint16_t>((v.SignExponent() & 0x8000) | biased),
                                 significand);
    }
    const double expected = static_cast<double>(ToX87(v));
    const double got = static_cast<double>(v);
    std::uint64_t gotBits = 0, expectedBits = 0;
    std::memcpy(&gotBits, &got, 8);
    std::memcpy(&expectedBits, &expected, 8);
    ASSERT_EQ(gotBits, expectedBits) << Bits(v);
  }
}

TEST(SoftExtendedAgainstX87, ConversionsFromAndToIntegers) {
  Operands operands(7);
  for (int i = 0; i < kCasesPerOperation; ++i) {
    const std::int64_t n = static_cast<std::int64_t>(operands.Bits64() >> operands.Below(64));
    const std::int64_t signedN = operands.Below(2) ? n : -n;
    ASSERT_EQ(Bits(SoftExtended(signedN)), Bits(FromX87(static_cast<long double>(signedN))))
        << signedN;
    const std::int32_t small = static_cast<std::int32_t>(operands.Bits64());
    ASSERT_EQ(Bits(SoftExtended(small)), Bits(FromX87(static_cast<long double>(small)))) << small;

    // Truncation of values that fit 64 bits, and to a whole extended number.
    const SoftExtended v =
        SoftExtended::FromBits(static_cast<std::uint16_t>((operands.Below(2) ? 0x8000 : 0) |
                                                          (16383 - 4 + operands.Below(67))),
                               (std::uint64_t{1} << 63) | operands.Bits64());
    const long double x = ToX87(v);
    if (std::fabs(x) < 0x1p63L) {
      ASSERT_EQ(static_cast<std::int64_t>(v), static_cast<std::int64_t>(x)) << Bits(v);
    }
    ASSERT_EQ(Bits(v.Trunc()), Bits(FromX87(std::trunc(x)))) << Bits(v);
    const SoftExtended any = operands.One();
    ASSERT_EQ(Bits(any.Trunc()), Bits(FromX87(std::trunc(ToX87(any))))) << Bits(any);
  }
}

}  // namespace
}  // namespace quilvex
