// Every key a run asks about, in one table built at start-up, so that one walk
// over a creature text answers them all: the figures, the damage block, the two
// values, the adventure-map amounts' block, "upgrades", the flags that change
// the damage or the reductions, and the rows of the bonus table.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/creature_stats.h"
#include "text/key_walk.h"
#include "values/ability_bonus_table.h"

namespace quilvex {

// Indexes into RunKeys().
enum RunKey : std::size_t {
  kLevelKey,
  kHitPointsKey,
  kAttackKey,
  kDefenseKey,
  kSpeedKey,
  kDamageKey,
  kAiValueKey,
  kFightValueKey,
  kAdvMapAmountKey,
  kUpgradesKey,
  kTypeKey,  // where abilities the table does not rate are named
  kFirstFlagKey,  // then one per row of AbilityFlagKeys, in its order
};
// Then one per row of AbilityBonuses, in its order.
inline constexpr std::size_t kFirstBonusKey = kFirstFlagKey + AbilityFlagKeys.size();

const KeySet& RunKeys();

// Returns the index in RunKeys() of flag's key.
constexpr std::size_t FlagKeyIndex(bool AbilityFlags::*flag) {
  for (std::size_t k = 0; k < AbilityFlagKeys.size(); ++k) {
    if (AbilityFlagKeys[k].flag == flag) return kFirstFlagKey + k;
  }
  return kNoLine;
}

// Returns key k of RunKeys() without its quotes, as a modder names the ability.
std::string_view KeyName(std::size_t k);

// Returns the line (from 1) on which HasKey finds key k of RunKeys() in text,
// or 0; brings walk up to date first.
std::size_t PresentLine(const CreatureText& text, KeyWalk& walk, std::size_t k);

// Walks text once for every key of RunKeys().
inline KeyWalk WalkRunKeys(const CreatureText& text) { return WalkKeys(text, RunKeys()); }

}  // namespace quilvex
