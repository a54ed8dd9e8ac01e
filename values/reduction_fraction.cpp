/*
 * Turns a whole percentage into a fraction through extended arithmetic.
 */
#include "values/reduction_fraction.h"

#include "values/number_formats.h"

namespace quilvex {

double ReductionFromVal(std::int32_t val) {
  const double fraction = static_cast<double>(static_cast<Extended>(val) * kHundredth);
  // 150 gives 1.0, while -50 passes through as -0.5.
  return fraction >= 1.0 ? 1.0 : fraction;
}

}  // namespace quilvex
