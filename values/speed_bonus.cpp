#include "values/speed_bonus.h"

#include "values/number_formats.h"

namespace quilvex {
namespace {

constexpr double kFastFactor = 1.1;    // speed above 10
constexpr double kQuickFactor = 1.05;  // speed 6 to 10

}  // namespace

ValuePair ApplySpeedBonus(ValuePair values, std::int32_t speed) {
  if (speed <= 5) return values;
  const double factor = speed > 10 ? kFastFactor : kQuickFactor;
  return ValuePair{ExtendedProduct(values.fightValue, factor),
                   ExtendedProduct(values.aiValue, factor)};
}

}  // namespace quilvex
