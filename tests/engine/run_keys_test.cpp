// The one table of keys a run asks about, and how a walk over it is used.
#include <gtest/gtest.h>

#include <string>

#include "engine/run_keys.h"
#include "text/readers.h"
#include "tests/reference/by_key.h"

namespace quilvex {
namespace {

TEST(RunKeys, RunKeysHoldEveryKeyARunAsksAbout) {
  const KeySet& keys = RunKeys();
  EXPECT_EQ(keys.key(kLevelKey), R"("level")");
  EXPECT_EQ(keys.key(kHitPointsKey), R"("hitPoints")");
  EXPECT_EQ(keys.key(kAttackKey), R"("attack")");
  EXPECT_EQ(keys.key(kDefenseKey), R"("defense")");
  EXPECT_EQ(keys.key(kSpeedKey), R"("speed")");
  EXPECT_EQ(keys.key(kDamageKey), R"("damage")");
  EXPECT_EQ(keys.key(kAiValueKey), R"("aiValue")");
  EXPECT_EQ(keys.key(kFightValueKey), R"("fightValue")");
  EXPECT_EQ(keys.key(kAdvMapAmountKey), R"("advMapAmount")");
  for (std::size_t f = 0; f < AbilityFlagKeys.size(); ++f) {
    EXPECT_EQ(keys.key(FlagKeyIndex(AbilityFlagKeys[f].flag)), AbilityFlagKeys[f].key);
  }
  ASSERT_EQ(keys.size(), kFirstBonusKey + AbilityBonuses.size());
  for (std::size_t row = 0; row < AbilityBonuses.size(); ++row) {
    EXPECT_EQ(keys.key(kFirstBonusKey + row), "\"" + std::string(AbilityBonuses[row].name) + "\"");
  }
  // A flag that is also a bonus row is one entry, found once.
  EXPECT_EQ(keys.EntryOf(FlagKeyIndex(&AbilityFlags::poison)),
            keys.EntryOf(kFirstBonusKey + 72));
}

TEST(RunKeys, AWalkOfAnotherTextOrAnOlderOneIsWalkedAgainFirst) {
  CreatureText text = ParseCreatureText(std::string("\"attack\" : 3,\n\"SHOOTER\" : 1\n"));
  KeyWalk walk = WalkRunKeys(text);
  EXPECT_TRUE(HasKey(text, walk, kFirstBonusKey + 12));  // SHOOTER
  ReplaceLine(text, 1, "\"x\" : 1");
  EXPECT_FALSE(IsCurrent(walk, text));
  EXPECT_FALSE(HasKey(text, walk, kFirstBonusKey + 12));  // asked of the text as it stands
  const CreatureText other = ParseCreatureText(std::string("\"attack\" : 9,\n"));
  EXPECT_EQ(ReadKeyValue(other, walk, kAttackKey), 9);
}

}  // namespace
}  // namespace quilvex
