// The x87 80-bit extended format computed with integers, for compilers whose long
// double is another format. Values are kept in the x87's own bit layout (sign and
// 15-bit biased exponent, 64-bit significand with its integer bit) and every
// operation rounds to nearest, ties to even, with gradual underflow, overflow to
// infinity and the x87's NaN rules, so the results are the x87's bit for bit.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace quilvex {

class SoftExtended {
 public:
  constexpr SoftExtended() = default;  // +0

  // Integers up to 64 bits and doubles convert exactly, so these are implicit,
  // as they are for long double.
  template <std::integral T>
  constexpr SoftExtended(T value) {  // NOLINT(google-explicit-constructor)
    bool negative = false;
    if constexpr (std::is_signed_v<T>) negative = value < 0;
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    if (magnitude == 0) {
      *this = Zero(negative);
      return;
    }
    const int shift = std::countl_zero(magnitude);
    *this = Make(negative, kBias + 63 - shift, magnitude << shift);
  }
  constexpr SoftExtended(double value);  // NOLINT(google-explicit-constructor)

  // Builds the value with the given x87 bits: sign and biased exponent in signExponent.
  static constexpr SoftExtended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
    SoftExtended v;
    v.se_ = signExponent;
    v.sig_ = significand;
    return v;
  }
  constexpr std::uint16_t SignExponent() const { return se_; }
  constexpr std::uint64_t Significand() const { return sig_; }

  // Rounded to nearest, ties to even, as the x87 stores a double.
  constexpr explicit operator double() const;
  // Truncated toward zero; NaN and values beyond 64 bits give the lowest 64-bit
  // value, the x87's "integer indefinite", before the conversion to T.
  template <std::integral T>
  constexpr explicit operator T() const {
    return static_cast<T>(TruncateToInt64());
  }

  constexpr bool IsNaN() const { return Biased() == kMaxBiased && (sig_ << 1) != 0; }
  constexpr bool IsInf() const { return Biased() == kMaxBiased && (sig_ << 1) == 0; }
  constexpr bool IsZero() const { return sig_ == 0 && Biased() != kMaxBiased; }
  constexpr bool Negative() const { return (se_ >> 15) != 0; }

  // The value truncated toward zero, as a whole extended number.
  constexpr SoftExtended Trunc() const;

  friend constexpr SoftExtended operator-(SoftExtended a) {
    a.se_ ^= 0x8000;
    return a;
  }
  friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b); }
  friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) {
    // A NaN keeps its sign: the x87 subtracts, it does not negate and add.
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    return Add(a, -b);
  }
  friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) { return Mul(a, b); }
  friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) { return Div(a, b); }

  friend constexpr bool operator==(SoftExtended a, SoftExtended b) { return Compare(a, b) == 0; }
  friend constexpr bool operator<(SoftExtended a, SoftExtended b) { return Compare(a, b) == -1; }
  friend constexpr bool operator>(SoftExtended a, SoftExtended b) { return Compare(a, b) == 1; }
  friend constexpr bool operator<=(SoftExtended a, SoftExtended b) {
    const int c = Compare(a, b);
    return c == -1 || c == 0;
  }
  friend constexpr bool operator>=(SoftExtended a, SoftExtended b) {
    const int c = Compare(a, b);
    return c == 1 || c == 0;
  }

 private:
  using U128 = unsigned __int128;
  static constexpr int kMaxBiased = 0x7fff;
  static constexpr int kBias = 16383;
  static constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kQuiet = std::uint64_t{1} << 62;

  constexpr int Biased() const { return se_ & 0x7fff; }

  // A finite nonzero value as significand × 2^exponent, the significand's top bit set.
  struct Unpacked {
    bool negative;
    std::int32_t exponent;
    std::uint64_t significand;
  };
  constexpr Unpacked Unpack() const {
    const int biased = Biased();
    if (biased != 0) return Unpacked{Negative(), biased - kBias - 63, sig_};
    const int shift = std::countl_zero(sig_);
    // A biased exponent of 0 counts as 1, with no integer bit: the denormals.
    const std::int32_t exponent = (biased == 0 ? 1 : biased) - kBias - 63 - shift;
    return Unpacked{Negative(), exponent, sig_ << shift};
  }

  static constexpr SoftExtended Make(bool negative, int biased, std::uint64_t significand) {
    return FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand);
  }
  static constexpr SoftExtended Zero(bool negative) { return Make(negative, 0, 0); }
  static constexpr SoftExtended Infinity(bool negative) { return Make(negative, kMaxBiased, kTop); }
  // The NaN an invalid operation gives on the x87 ("real indefinite").
  static constexpr SoftExtended DefaultNaN() { return Make(true, kMaxBiased, kTop | kQuiet); }

  static constexpr SoftExtended FromMagnitude(bool negative, std::uint64_t magnitude,
                                              std::int32_t exponent) {
    if (magnitude == 0) return Zero(negative);
    return Round(negative, exponent, U128{magnitude});
  }

  // Rounds sig × 2^exponent to the format, to nearest with ties to even. When sig
  // carries a sticky bit in bit 0, it must hold at least 66 significant bits, so
  // that the bits dropped always include the sticky one below the rounding bit.
  static constexpr SoftExtended Round(bool negative, std::int32_t exponent, U128 sig) {
    const int shift = sig >> 64 != 0 ? std::countl_zero(static_cast<std::uint64_t>(sig >> 64))
                                     : 64 + std::countl_zero(static_cast<std::uint64_t>(sig));
    sig <<= shift;
    std::int32_t biased = exponent - shift + 127 + kBias;
    if (biased >= 1) {
      std::uint64_t significand = static_cast<std::uint64_t>(sig >> 64);
      const std::uint64_t rest = static_cast<std::uint64_t>(sig);
      if (rest > kTop || (rest == kTop && (significand & 1) != 0)) {
        if (++significand == 0) {
          significand = kTop;
          ++biased;
        }
      }
      if (biased >= kMaxBiased) return Infinity(negative);
      return Make(negative, biased, significand);
    }
    // Below the normal range: the significand loses 1 - biased more bits.
    const int drop = 64 + 1 - biased;
    if (drop > 128) return Zero(negative);
    const U128 kept = drop == 128 ? 0 : sig >> drop;
    const U128 half = U128{1} << (drop - 1);
    const U128 rest = sig & ((half << 1) - 1);
    std::uint64_t significand = static_cast<std::uint64_t>(kept);
    if (rest > half || (rest == half && (significand & 1) != 0)) ++significand;
    return Make(negative, (significand & kTop) != 0 ? 1 : 0, significand);
  }

  // A NaN operand decides the result: quietened, the quiet one if only one of two
  // is quiet, else the one with the larger significand.
  static constexpr SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) {
    if (!a.IsNaN()) return Quieted(b);
    if (!b.IsNaN()) return Quieted(a);
    const bool aQuiet = (a.sig_ & kQuiet) != 0;
    const bool bQuiet = (b.sig_ & kQuiet) != 0;
    if (aQuiet != bQuiet) return aQuiet ? a : b;
    if (a.sig_ != b.sig_) return Quieted(a.sig_ > b.sig_ ? a : b);
    return Quieted(a.Negative() ? b : a);
  }
  static constexpr SoftExtended Quieted(SoftExtended nan) {
    nan.sig_ |= kQuiet;
    return nan;
  }

  static constexpr SoftExtended Add(SoftExtended a, SoftExtended b) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsInf() || b.IsInf()) {
      if (a.IsInf() && b.IsInf() && a.Negative() != b.Negative()) return DefaultNaN();
      return a.IsInf() ? a : b;
    }
    if (a.IsZero() || b.IsZero()) {
      if (a.IsZero() && b.IsZero()) return Zero(a.Negative() && b.Negative());
      return a.IsZero() ? b : a;
    }
    Unpacked x = a.Unpack();
    Unpacked y = b.Unpack();
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
      const Unpacked t = x;
      x = y;
      y = t;
    }
    // Both significands with their top bit at bit 126; the smaller one shifted to
    // the larger one's exponent, what falls off kept as a sticky bit.
    const U128 big = U128{x.significand} << 63;
    U128 small = U128{y.significand} << 63;
    const std::int64_t gap = std::int64_t{x.exponent} - y.exponent;
    if (gap >= 127) {
      small = 1;
    } else if (gap > 0) {
      const bool sticky = (small << (128 - gap)) != 0;
      small = (small >> gap) | U128{sticky};
    }
    if (x.negative == y.negative) return Round(x.negative, x.exponent - 63, big + small);
    const U128 difference = big - small;
    if (difference == 0) return Zero(false);
    return Round(x.negative, x.exponent - 63, difference);
  }

  static constexpr SoftExtended Mul(SoftExtended a, SoftExtended b) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    const bool negative = a.Negative() != b.Negative();
    if (a.IsInf() || b.IsInf()) {
      if (a.IsZero() || b.IsZero()) return DefaultNaN();
      return Infinity(negative);
    }
    if (a.IsZero() || b.IsZero()) return Zero(negative);
    const Unpacked x = a.Unpack();
    const Unpacked y = b.Unpack();
    return Round(negative, x.exponent + y.exponent, U128{x.significand} * y.significand);
  }

  static constexpr SoftExtended Div(SoftExtended a, SoftExtended b) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    const bool negative = a.Negative() != b.Negative();
    if (a.IsInf()) return b.IsInf() ? DefaultNaN() : Infinity(negative);
    if (b.IsInf()) return Zero(negative);
    if (b.IsZero()) return a.IsZero() ? DefaultNaN() : Infinity(negative);
    if (a.IsZero()) return Zero(negative);
    const Unpacked x = a.Unpack();
    const Unpacked y = b.Unpack();
    // A quotient of 64 or 65 bits, then the next bit and a sticky bit from the
    // remainder.
    const U128 numerator = U128{x.significand} << 64;
    const U128 quotient = numerator / y.significand;
    const U128 twice = (numerator % y.significand) << 1;
    const bool next = twice >= y.significand;
    const bool sticky = (next ? twice - y.significand : twice) != 0;
    const U128 sig = (quotient << 2) | (U128{next} << 1) | U128{sticky};
    return Round(negative, x.exponent - y.exponent - 64 - 2, sig);
  }

  // -1, 0 or 1 as a is below, equal to or above b; 2 when either is NaN.
  static constexpr int Compare(SoftExtended a, SoftExtended b) {
    if (a.IsNaN() || b.IsNaN()) return 2;
    if (a.IsZero() && b.IsZero()) return 0;
    if (a.Negative() != b.Negative()) return a.Negative() ? -1 : 1;
    // Within one sign, the bit layout orders magnitudes.
    const int magnitude = a.Biased() != b.Biased() ? (a.Biased() < b.Biased() ? -1 : 1)
                          : a.sig_ != b.sig_       ? (a.sig_ < b.sig_ ? -1 : 1)
                                                   : 0;
    return a.Negative() ? -magnitude : magnitude;
  }

  constexpr std::int64_t TruncateToInt64() const {
    constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
    if (IsNaN() || IsInf()) return kIndefinite;
    if (IsZero()) return 0;
    const Unpacked x = Unpack();
    if (x.exponent <= -64) return 0;
    if (x.exponent >= 0) return kIndefinite;  // 2^63 and beyond; -2^63 itself is it too
    const std::uint64_t whole = x.significand >> -x.exponent;
    if (whole > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return kIndefinite;
    }
    return x.negative ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
  }

  std::uint16_t se_ = 0;   // sign bit, then the biased exponent
  std::uint64_t sig_ = 0;  // the significand, its integer bit explicit
};

constexpr SoftExtended::SoftExtended(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent == 0x7ff) {
    // A signalling NaN is quietened as the x87 loads it.
    *this = fraction == 0 ? Infinity(negative)
                          : Make(negative, kMaxBiased, kTop | kQuiet | (fraction << 11));
    return;
  }
  if (exponent == 0) {
    *this = FromMagnitude(negative, fraction, -1074);
    return;
  }
  *this = Make(negative, exponent - 1023 + kBias, kTop | (fraction << 11));
}

constexpr SoftExtended::operator double() const {
  const std::uint64_t sign = Negative() ? std::uint64_t{1} << 63 : 0;
  if (IsNaN()) {
    const std::uint64_t fraction =
        ((sig_ >> 11) & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 51);
    return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52) | fraction);
  }
  if (IsInf()) return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));
  if (IsZero()) return std::bit_cast<double>(sign);
  const Unpacked x = Unpack();
  const std::int64_t biased = std::int64_t{x.exponent} + 63 + 1023;
  if (biased >= 1) {
    std::uint64_t significand = x.significand >> 11;
    const std::uint64_t rest = x.significand & 0x7ff;
    std::int64_t e = biased;
    if (rest > 0x400 || (rest == 0x400 && (significand & 1) != 0)) {
      if (++significand == std::uint64_t{1} << 53) {
        significand >>= 1;
        ++e;
      }
    }
    if (e >= 0x7ff) return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));
    return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(e) << 52) |
                                 (significand & ((std::uint64_t{1} << 52) - 1)));
  }
  // A subnormal double: 11 bits plus one more for each step below the normal range.
  const std::int64_t drop = 11 + 1 - biased;
  if (drop > 64) return std::bit_cast<double>(sign);
  std::uint64_t kept = drop == 64 ? 0 : x.significand >> drop;
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  const std::uint64_t rest = x.significand & ((half << 1) - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return std::bit_cast<double>(sign | kept);  // a carry into bit 52 makes it normal
}

constexpr SoftExtended SoftExtended::Trunc() const {
  if (IsNaN() || IsInf() || IsZero()) return *this;
  const Unpacked x = Unpack();
  if (x.exponent <= -64) return Zero(x.negative);
  if (x.exponent >= 0) return *this;
  const int fractionBits = -x.exponent;
  const std::uint64_t whole = (x.significand >> fractionBits) << fractionBits;
  return Round(x.negative, x.exponent, U128{whole});
}

}  // namespace quilvex
