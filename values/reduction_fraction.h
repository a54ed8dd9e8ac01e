// The fraction that a reduction ability's "val" stands for.
#pragma once

#include <cstdint>

namespace quilvex {

// Returns val × the extended 1/100 rounded to double (the double nearest val / 100),
// held at exactly 1.0 from 1.0 up; there is no lower limit.
double ReductionFromVal(std::int32_t val);

}  // namespace quilvex
