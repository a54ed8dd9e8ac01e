// The numeric part of a creature's run, from its figures to the two integers
// written, for comparing builds that compute in different extended types. The
// records live outside the engine's namespace, which the copies rename.
#pragma once

#include <array>
#include <cstdint>

namespace value_chain {

inline constexpr int kBonusRows = 82;

struct Creature {
  std::int32_t attack = 0;
  std::int32_t defense = 0;
  std::int32_t hitPoints = 0;
  std::int32_t damageMin = 0;
  std::int32_t damageMax = 0;
  std::int32_t speed = -1;
  bool defenceReduction = false;
  std::int32_t defenceVal = 0;  // the "val" of "ENEMY_DEFENCE_REDUCTION"
  bool attackReduction = false;
  std::int32_t attackVal = 0;              // the "val" of "GENERAL_ATTACK_REDUCTION"
  std::array<bool, kBonusRows> bonuses{};  // the rows of the bonus table present
};

struct Values {
  bool refused = false;
  std::int32_t combatFight = 0, combatAi = 0;  // as the formula gives them
  double fight = 0.0, ai = 0.0;                // after the bonuses and the speed
  std::int32_t fightValue = 0, aiValue = 0;    // as written
  bool fits = false;                           // both fit 32 bits

  bool operator==(const Values&) const = default;
};

// The creature of that number in a fixed random sequence: mostly figures like
// those of real mods, some far beyond them, so that refusals and overflows occur.
Creature RandomCreature(std::uint64_t number);

}  // namespace value_chain

// Each copy of the values defines this in its own namespace.
namespace quilvex {
value_chain::Values ComputeValueChain(const value_chain::Creature& creature);
}  // namespace quilvex
