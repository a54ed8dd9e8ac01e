// The extended type the values are computed in: long double where it is the x87
// 80-bit format (64-bit significand), else the same format in software. Defining
// QUILVEX_SOFT_EXTENDED forces the software one, so that it can be tested on x86-64.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

#include "values/soft_extended.h"

namespace quilvex {

#if defined(QUILVEX_SOFT_EXTENDED) && QUILVEX_SOFT_EXTENDED
inline constexpr bool kSoftExtended = true;
#else
inline constexpr bool kSoftExtended = std::numeric_limits<long double>::digits != 64;
#endif

using Extended = std::conditional_t<kSoftExtended, SoftExtended, long double>;

// The operations <cmath> has for long double, under one name for both types.
inline long double Trunc(long double value) { return std::trunc(value); }
inline bool IsNaN(long double value) { return std::isnan(value); }
constexpr SoftExtended Trunc(SoftExtended value) { return value.Trunc(); }
constexpr bool IsNaN(SoftExtended value) { return value.IsNaN(); }

}  // namespace quilvex
