// The power the formula raises survivability to, the same double on every machine:
// the exact value rounded to the nearest double, ties to even, where C libraries
// round it each their own way.
#pragma once

#include <array>
#include <cstdint>

namespace quilvex {

// Returns base^exponent rounded to the nearest double for a base of 1 and up and
// an exponent from 2^-10 up to below 1, 0 for a base of 0 and NaN for a negative
// one. Other exponents (which the formula never uses) give std::pow's result.
double ExactPow(std::int32_t base, double exponent);

// ExactPow of one base to two exponents; the base's logarithm, half the work,
// is found once.
std::array<double, 2> ExactPows(std::int32_t base, double first, double second);

// How far the exact power lies from the nearest rounding boundary, as this
// evaluation sees it, in units of the result's last place (0 to 0.5). The
// evaluation errs by far less than 2^-60 units, so any margin above that shows
// ExactPow's rounding is decided. 0 for the bases and exponents it leaves to
// std::pow.
double ExactPowMargin(std::int32_t base, double exponent);

}  // namespace quilvex
