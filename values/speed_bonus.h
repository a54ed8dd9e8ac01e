// The speed bonus: a fast creature's two values raised by a fixed factor.
#pragma once

#include <cstdint>

#include "values/value_pair.h"

namespace quilvex {

// Returns both values multiplied by 1.1 for a speed above 10, by 1.05 for a speed
// above 5, and unchanged otherwise (-1, no speed, included); each product is formed
// in extended precision and stored as a double.
ValuePair ApplySpeedBonus(ValuePair values, std::int32_t speed);

// Returns the factor ApplySpeedBonus multiplies by for speed: 1.0 where it
// leaves the values unchanged.
double SpeedFactor(std::int32_t speed);

}  // namespace quilvex
