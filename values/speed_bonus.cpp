/*
 * Maps a speed to one of three factors and scales both values by it, one product each.
 */
#include "values/speed_bonus.h"

#include "values/number_formats.h"

namespace quilvex {
namespace {

constexpr double kFastFactor = 1.1;    // speed above 10
constexpr double kQuickFactor = 1.05;  // speed 6 to 10

}  // namespace

double SpeedFactor(std::int32_t speed) {
  if (speed <= 5) return 1.0;
  return speed > 10 ? kFastFactor : kQuickFactor;
}

ValuePair ApplySpeedBonus(ValuePair values, std::int32_t speed) {
  // Same bound as in SpeedFactor; keep them equal, or speeds between them skip their bonus.
  if (speed <= 5) return values;
  const double factor = SpeedFactor(speed);
  return ValuePair{ExtendedProduct(values.fightValue, factor),
                   ExtendedProduct(values.aiValue, factor)};
}

}  // namespace quilvex
