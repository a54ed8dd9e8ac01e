// The figures a run reads from a creature file.
#pragma once

#include <cstdint>

namespace quilvex {

// The six figures that validation, balancing and the formula use; -1 is "not read".
struct CreatureStats {
  std::int32_t attack = -1;
  std::int32_t defense = -1;
  std::int32_t hitPoints = -1;
  std::int32_t damageMax = -1;
  std::int32_t damageMin = -1;
  std::int32_t level = -1;
};

// The abilities that change the working damage or the two reductions.
struct AbilityFlags {
  bool twoHexBreathAttack = false;
  bool threeHeadedAttack = false;
  bool attacksAllAdjacent = false;
  bool additionalAttack = false;
  bool acidBreath = false;
  bool poison = false;
  bool doubleDamageChance = false;
  bool alwaysMinimumDamage = false;
  bool alwaysMaximumDamage = false;
  bool enemyDefenceReduction = false;
  bool generalAttackReduction = false;
};

}  // namespace quilvex
