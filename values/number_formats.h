// The number formats of the value computation. Every floating-point step runs in
// the x86 80-bit extended format (see values/extended.h) and is rounded to double
// only where a value is stored; the integers written into creature files are
// signed 32-bit.
#pragma once

#include <cstdint>
#include <optional>

#include "values/extended.h"

namespace quilvex {

// The extended value nearest 1/100. The double 0.01 lies a little above 1/100 and
// would, for instance, make 35 × 0.01 round to a double other than 0.35.
inline constexpr Extended kHundredth = Extended{1} / Extended{100};

// Returns value truncated toward zero when the result fits a signed 32-bit integer,
// and nothing otherwise (NaN and the infinities included).
inline std::optional<std::int32_t> TruncateToInt32(Extended value) {
  // Both bounds are exact in extended; the comparisons are false for NaN.
  if (!(value > Extended{-2147483649.0} && value < Extended{2147483648.0})) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Returns the product a × b formed in extended precision and rounded to double,
// as every stored product of the bonus and speed steps is.
inline double ExtendedProduct(Extended a, Extended b) { return static_cast<double>(a * b); }

}  // namespace quilvex
