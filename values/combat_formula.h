// The combat value formula: a creature's fight value and AI value from its battle
// figures, rated against the reference field, before any bonus is applied.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "values/number_formats.h"
#include "values/refusal.h"

namespace quilvex {

struct CombatResult {
  std::int32_t fightValue = 0;
  std::int32_t aiValue = 0;
};

// Returns 1 when a is below d, else 1 plus one for every full 20 points by which a
// exceeds d, at most 4.
std::int32_t AttackFactor(std::int32_t a, std::int32_t d);

// Returns reference × (1.0 − reduction), evaluated in extended precision and
// truncated toward zero. Results beyond ±2^40 are held there (no 32-bit figure can
// tell them apart in AttackFactor) and a NaN reduction scales to 0.
std::int64_t ScaledReference(std::int32_t reference, double reduction);

// Returns the attack factor of attack against every reference defense lowered by
// defenceReduction, averaged over the field with the remainder dropped (1 to 4).
std::int32_t MeanAttackFactor(std::int32_t attack, double defenceReduction);

// Returns the attack factor of every reference attack lowered by attackReduction
// against defense, averaged over the field with the remainder dropped (1 to 4).
std::int32_t MeanDefenseFactor(std::int32_t defense, double attackReduction);

// Returns trunc(A × (0.5 × damageMax + 0.5 × damageMin) × 50.0 + 1.0) as a whole
// extended number, i.e. 25 × A × (damageMin + damageMax) + 1; it may be negative.
Extended Offense(std::int32_t meanAttackFactor, std::int32_t damageMin, std::int32_t damageMax);

// Returns trunc((7.0 / D + 1.0) × hitPoints + 1.0) as a whole extended number; it
// is negative for negative hit points.
Extended Survivability(std::int32_t meanDefenseFactor, std::int32_t hitPoints);

// Returns 0 for an offense of 0, else trunc(ExactPow(survivability, exponent) ×
// sqrt(offense) × scale); nothing when that has no value or leaves the 32-bit range.
std::optional<std::int32_t> PowerValue(std::int32_t offense, std::int32_t survivability,
                                       double exponent, double scale);

// Returns the fight value and the AI value of the figures, or why they have none:
// a negative damage sum or negative hit points, or a step beyond the 32-bit range.
std::variant<CombatResult, Refusal> CombatValues(std::int32_t attack, std::int32_t defense,
                                                 std::int32_t hitPoints, std::int32_t damageMin,
                                                 std::int32_t damageMax, double attackReduction,
                                                 double defenceReduction);

}  // namespace quilvex
