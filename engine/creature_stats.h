// The figures a run reads from a creature file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

struct AbilityFlagKey {
  std::string_view key;  // as searched, with its quotes
  bool AbilityFlags::*flag;
};

// Each flag's key, in the order a run looks for them. The breath flag keeps this
// spelling; the bonus table's breath row is TWO_HEX_ATTACK_BREATH, and each
// search uses its own.
inline constexpr std::array<AbilityFlagKey, 11> AbilityFlagKeys{{
    {"\"TWO_HEX_BREATH_ATTACK\"", &AbilityFlags::twoHexBreathAttack},
    {"\"THREE_HEADED_ATTACK\"", &AbilityFlags::threeHeadedAttack},
    {"\"ATTACKS_ALL_ADJACENT\"", &AbilityFlags::attacksAllAdjacent},
    {"\"ADDITIONAL_ATTACK\"", &AbilityFlags::additionalAttack},
    {"\"ACID_BREATH\"", &AbilityFlags::acidBreath},
    {"\"POISON\"", &AbilityFlags::poison},
    {"\"DOUBLE_DAMAGE_CHANCE\"", &AbilityFlags::doubleDamageChance},
    {"\"ALWAYS_MINIMUM_DAMAGE\"", &AbilityFlags::alwaysMinimumDamage},
    {"\"ALWAYS_MAXIMUM_DAMAGE\"", &AbilityFlags::alwaysMaximumDamage},
    {"\"ENEMY_DEFENCE_REDUCTION\"", &AbilityFlags::enemyDefenceReduction},
    {"\"GENERAL_ATTACK_REDUCTION\"", &AbilityFlags::generalAttackReduction},
}};

// Returns the key of flag as AbilityFlagKeys names it.
constexpr std::string_view AbilityKey(bool AbilityFlags::*flag) {
  for (const AbilityFlagKey& row : AbilityFlagKeys) {
    if (row.flag == flag) return row.key;
  }
  return {};
}

}  // namespace quilvex
