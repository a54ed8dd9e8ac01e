#include "values/combat_formula.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "values/exact_pow.h"
#include "values/reference_tables.h"

namespace quilvex {
namespace {

constexpr double kStepPerPoint = 0.05;  // one attack step per 20 points of advantage
constexpr std::int32_t kMostSteps = 3;
constexpr double kMaxWeight = 0.5;      // 1.0 − 0.5 is the weight of the minimum
constexpr Extended kOffenseScale{50.0};
constexpr Extended kSurvivabilityNumerator{7.0};
constexpr double kFightExponent = 0.57;
constexpr double kFightScale = 1.0;
constexpr double kAiExponent = 0.67;
constexpr double kAiScale = 0.6;  // the double nearest 0.6, a little below it

// Scaled references stay within ±2^40 and figures within 32 bits, so the
// difference below can neither overflow nor lose its last unit.
constexpr std::int64_t kScaledLimit = std::int64_t{1} << 40;

// The steps of an advantage a − d, counted the slow way: extended arithmetic.
std::int32_t FactorByArithmetic(std::int64_t advantage) {
  if (advantage < 0) return 1;
  const Extended steps = static_cast<Extended>(advantage) * static_cast<Extended>(kStepPerPoint);
  std::int32_t factor = 1;
  for (std::int32_t k = 1; k <= kMostSteps; ++k) factor += steps >= k ? 1 : 0;
  return factor;
}

// The least advantage at which the factor reaches 2, 3 and 4. The steps rise
// with the advantage (a conversion and a product with a positive constant both
// keep order, whatever their rounding), so comparing with these is the factor
// exactly, without extended arithmetic 318 times a creature.
struct StepThresholds {
  std::int64_t at[kMostSteps];
};

const StepThresholds& Thresholds() {
  static const StepThresholds thresholds = [] {
    StepThresholds found{};
    std::int64_t advantage = 0;
    for (std::int32_t k = 0; k < kMostSteps; ++k) {
      while (FactorByArithmetic(advantage) < k + 2) ++advantage;
      found.at[k] = advantage;
    }
    return found;
  }();
  return thresholds;
}

std::int32_t FactorOf(std::int64_t a, std::int64_t d, const StepThresholds& thresholds) {
  const std::int64_t advantage = a - d;
  std::int32_t factor = 1;
  for (const std::int64_t at : thresholds.at) factor += advantage >= at ? 1 : 0;
  return factor;
}

using Field = std::array<std::int32_t, kReferenceCount>;
using ScaledField = std::array<std::int64_t, kReferenceCount>;

ScaledField Scaled(const Field& field, double reduction) {
  ScaledField scaled;
  for (std::size_t i = 0; i < kReferenceCount; ++i) scaled[i] = ScaledReference(field[i], reduction);
  return scaled;
}

// The references of field in rising order.
Field SortedField(const Field& field) {
  Field sorted = field;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// Whether scaling keeps the references in order: the factor 1 − reduction is
// finite and 0 or more, and a product with it (rounded to nearest), the clamp
// and the truncation each keep order. The factors of a field so scaled are
// then counts in the sorted references, each found by a search that scales a
// few of them instead of all 159.
bool KeepsOrder(double reduction) {
  return std::isfinite(reduction) && Extended{1.0} - static_cast<Extended>(reduction) >= Extended{0.0};
}

// How many references of sorted scale to at most limit, for a reduction that
// keeps order. Most creatures have no reduction (both zeros leave every
// reference as it is), and then no reference need be scaled at all.
std::int32_t ScaledAtMost(const Field& sorted, double reduction, std::int64_t limit) {
  const auto end =
      reduction == 0.0
          ? std::upper_bound(sorted.begin(), sorted.end(), limit)
          : std::partition_point(sorted.begin(), sorted.end(), [&](std::int32_t reference) {
              return ScaledReference(reference, reduction) <= limit;
            });
  return static_cast<std::int32_t>(end - sorted.begin());
}

std::string Figure(std::int64_t value) { return std::to_string(value); }

const std::string kBeyondRange =
    "the values cannot be computed within 2147483647, the largest whole number this tool "
    "works with";

}  // namespace

std::int32_t AttackFactor(std::int32_t a, std::int32_t d) { return FactorOf(a, d, Thresholds()); }

std::int64_t ScaledReference(std::int32_t reference, double reduction) {
  const Extended scaled =
      static_cast<Extended>(reference) * (Extended{1.0} - static_cast<Extended>(reduction));
  if (IsNaN(scaled)) return 0;
  if (scaled >= static_cast<Extended>(kScaledLimit)) return kScaledLimit;
  if (scaled <= -static_cast<Extended>(kScaledLimit)) return -kScaledLimit;
  return static_cast<std::int64_t>(scaled);
}

std::int32_t MeanAttackFactor(std::int32_t attack, double defenceReduction) {
  const StepThresholds& thresholds = Thresholds();
  std::int32_t sum = 0;
  if (KeepsOrder(defenceReduction)) {
    // A defense d adds a step for each threshold t with attack − d ≥ t.
    static const Field defenses = SortedField(ReferenceDefense);
    sum = static_cast<std::int32_t>(kReferenceCount);
    for (const std::int64_t at : thresholds.at) {
      sum += ScaledAtMost(defenses, defenceReduction, attack - at);
    }
  } else {
    for (const std::int64_t defense : Scaled(ReferenceDefense, defenceReduction)) {
      sum += FactorOf(attack, defense, thresholds);
    }
  }
  return sum / static_cast<std::int32_t>(kReferenceCount);
}

std::int32_t MeanDefenseFactor(std::int32_t defense, double attackReduction) {
  const StepThresholds& thresholds = Thresholds();
  std::int32_t sum = 0;
  if (KeepsOrder(attackReduction)) {
    // An attack a adds a step for each threshold t with a ≥ defense + t.
    static const Field attacks = SortedField(ReferenceAttack);
    sum = static_cast<std::int32_t>(kReferenceCount);
    for (const std::int64_t at : thresholds.at) {
      sum += static_cast<std::int32_t>(kReferenceCount) -
             ScaledAtMost(attacks, attackReduction, defense + at - 1);
    }
  } else {
    for (const std::int64_t attack : Scaled(ReferenceAttack, attackReduction)) {
      sum += FactorOf(attack, defense, thresholds);
    }
  }
  return sum / static_cast<std::int32_t>(kReferenceCount);
}

Extended Offense(std::int32_t meanAttackFactor, std::int32_t damageMin, std::int32_t damageMax) {
  const Extended meanDamage = static_cast<Extended>(kMaxWeight) * damageMax +
                              (Extended{1.0} - static_cast<Extended>(kMaxWeight)) * damageMin;
  return Trunc(static_cast<Extended>(meanAttackFactor) * meanDamage * kOffenseScale +
               Extended{1.0});
}

Extended Survivability(std::int32_t meanDefenseFactor, std::int32_t hitPoints) {
  const Extended multiplier =
      kSurvivabilityNumerator / static_cast<Extended>(meanDefenseFactor) + Extended{1.0};
  return Trunc(multiplier * static_cast<Extended>(hitPoints) + Extended{1.0});
}

namespace {

// PowerValue from survivability^exponent as ExactPow gives it.
std::optional<std::int32_t> ValueOfPower(std::int32_t offense, double power, double scale) {
  if (offense == 0) return 0;
  // Root and power are doubles, both correctly rounded on every machine; only
  // their product and the scaling are extended.
  const double root = std::sqrt(static_cast<double>(offense));
  return TruncateToInt32((static_cast<Extended>(power) * static_cast<Extended>(root)) *
                         static_cast<Extended>(scale));
}

}  // namespace

std::optional<std::int32_t> PowerValue(std::int32_t offense, std::int32_t survivability,
                                       double exponent, double scale) {
  return ValueOfPower(offense, ExactPow(survivability, exponent), scale);
}

std::variant<CombatResult, Refusal> CombatValues(std::int32_t attack, std::int32_t defense,
                                                 std::int32_t hitPoints, std::int32_t damageMin,
                                                 std::int32_t damageMax, double attackReduction,
                                                 double defenceReduction) {
  // Each number is checked as soon as it is formed, so the reason names the first
  // figure that leaves the formula without a value.
  const std::int32_t a = MeanAttackFactor(attack, defenceReduction);
  const Extended offenseValue = Offense(a, damageMin, damageMax);
  if (offenseValue < 0) {
    return Refusal{"the damage after the abilities' effects runs from " + Figure(damageMin) +
                   " to " + Figure(damageMax) + ", which sums to " +
                   Figure(std::int64_t{damageMin} + damageMax) +
                   "; the fight and AI values need a sum of 0 or more. Check the damage "
                   "\"min\" and \"max\" and the \"val\" of \"ACID_BREATH\" and \"POISON\""};
  }
  const std::optional<std::int32_t> offense = TruncateToInt32(offenseValue);
  if (!offense) {
    return Refusal{"the damage after the abilities' effects, " + Figure(damageMin) + " to " +
                   Figure(damageMax) + ", is too large: " + kBeyondRange +
                   ". Lower the damage \"min\" and \"max\""};
  }

  const std::int32_t d = MeanDefenseFactor(defense, attackReduction);
  const Extended survivabilityValue = Survivability(d, hitPoints);
  if (survivabilityValue < 0) {
    return Refusal{"\"hitPoints\" is " + Figure(hitPoints) +
                   "; the fight and AI values need hit points of 0 or more"};
  }
  const std::optional<std::int32_t> survivability = TruncateToInt32(survivabilityValue);
  if (!survivability) {
    return Refusal{"\"hitPoints\" of " + Figure(hitPoints) + " is too large: " + kBeyondRange +
                   ". Lower the hit points"};
  }

  // Both values raise the same survivability: its logarithm is found once.
  const std::array<double, 2> powers = ExactPows(*survivability, kFightExponent, kAiExponent);
  const auto fightValue = ValueOfPower(*offense, powers[0], kFightScale);
  if (!fightValue) {
    return Refusal{"the fight value would exceed 2147483647, the largest \"fightValue\" this "
                   "tool writes. Lower the damage or the hit points"};
  }
  const auto aiValue = ValueOfPower(*offense, powers[1], kAiScale);
  if (!aiValue) {
    return Refusal{"the AI value would exceed 2147483647, the largest \"aiValue\" this tool "
                   "writes. Lower the damage or the hit points"};
  }
  return CombatResult{*fightValue, *aiValue};
}

}  // namespace quilvex
