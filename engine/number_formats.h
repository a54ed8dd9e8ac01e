// The number formats of the value computation. Every floating-point step runs in
// the x86 80-bit extended format and is rounded to double only where a value is
// stored; the integers written into creature files are signed 32-bit.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

// Computing in double (or any other format) gives other integers for ordinary
// creatures, so a build without the extended format must not produce a tool.
static_assert(std::numeric_limits<long double>::digits == 64,
              "Quilvex Balancer computes fight and AI values in the x86 80-bit extended "
              "format (64-bit significand), but this compiler's long double is another "
              "format, so the values would come out wrong. Build for x86-64 with GCC or "
              "Clang, whose long double is that format.");

namespace quilvex {

using Extended = long double;

// The extended value nearest 1/100. The double 0.01 lies a little above 1/100 and
// would, for instance, make 35 × 0.01 round to a double other than 0.35.
inline constexpr Extended kHundredth = 0.01L;

// Returns value truncated toward zero when the result fits a signed 32-bit integer,
// and nothing otherwise (NaN and the infinities included).
inline std::optional<std::int32_t> TruncateToInt32(Extended value) {
  // Both bounds are exact in extended; the comparisons are false for NaN.
  if (!(value > -2147483649.0L && value < 2147483648.0L)) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Returns the product a × b formed in extended precision and rounded to double,
// as every stored product of the bonus and speed steps is.
inline double ExtendedProduct(Extended a, Extended b) { return static_cast<double>(a * b); }

}  // namespace quilvex
