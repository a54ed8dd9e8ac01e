/*
 * Checks how ability flags and the "val" figures in a creature's text change the damage range and
 * the two reduction fractions. Most tests build their input the same way: Block writes ability
 * lines, Lines turns them into a creature text, and Flags sets the switches by name. WorkingDamage
 * then gives either a DamageRange or a refusal whose reason is compared word for word, while an
 * unreadable "val" raises a ConversionError instead. Because effects build on one another, the
 * order in which they are applied and their "val"s read is tested as closely as the figures.
 */
#include "engine/damage_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/reduction_fractions.h"
#include "tests/reference/by_key.h"
#include "text/text_errors.h"
#include "tests/support/messages.h"
#include "tests/support/text_lines.h"

namespace quilvex {
namespace {

using test::Lines;
using test::ReasonOf;

// Pairs a name with a pointer to the flag's member, so tests can set or compare flags in a loop
// without a branch for each name.
struct FlagName {
  const char* name;
  bool AbilityFlags::*flag;
};

// Names stand here without the quotes that AbilityFlagKeys carries, and their order has no
// meaning; the order of a run is spelled out in the AbilityFlagKeys test.
const FlagName kFlagNames[] = {
    {"ALWAYS_MINIMUM_DAMAGE", &AbilityFlags::alwaysMinimumDamage},
    {"ALWAYS_MAXIMUM_DAMAGE", &AbilityFlags::alwaysMaximumDamage},
    {"THREE_HEADED_ATTACK", &AbilityFlags::threeHeadedAttack},
    {"ATTACKS_ALL_ADJACENT", &AbilityFlags::attacksAllAdjacent},
    {"ADDITIONAL_ATTACK", &AbilityFlags::additionalAttack},
    {"TWO_HEX_BREATH_ATTACK", &AbilityFlags::twoHexBreathAttack},
    {"ACID_BREATH", &AbilityFlags::acidBreath},
    {"POISON", &AbilityFlags::poison},
    {"DOUBLE_DAMAGE_CHANCE", &AbilityFlags::doubleDamageChance},
    {"ENEMY_DEFENCE_REDUCTION", &AbilityFlags::enemyDefenceReduction},
    {"GENERAL_ATTACK_REDUCTION", &AbilityFlags::generalAttackReduction},
};

// The flags by their names, as a run would set them.
AbilityFlags Flags(const std::vector<std::string>& names) {
  // Starts from a default AbilityFlags, so the result depends only on the names given, and neither
  // their order nor a repeated name changes it.
  AbilityFlags flags;
  for (const std::string& name : names) {
    bool known = false;
    for (const FlagName& entry : kFlagNames) {
      if (name != entry.name) continue;
      flags.*entry.flag = true;
      known = true;
    }
    // A misspelt name would otherwise leave its flag unset and let a row test something else than
    // it says; this makes it a failure.
    EXPECT_TRUE(known) << "no flag " << name;
  }
  return flags;
}

CreatureStats Damage(std::int32_t min, std::int32_t max) {
  // The braces fill the fields by position, and the maximum comes before the minimum there, the
  // reverse of this function's parameters. Swapping them would still compile and turn each range
  // round.
  CreatureStats stats{4, 5, 10, max, min, 1};
  return stats;
}

// One ability block on one line, as mod files often write it.
std::string Block(const std::string& type, const std::string& val) {
  // The val is pasted in as raw JSON, so a string value has to bring its own quotes, as "\"x\""
  // does below. An empty val leaves the key out altogether: Block("POISON", "") gives "x" : {
  // "type" : "POISON" }, with the comma at the end.
  return "\"x\" : { \"type\" : \"" + type + "\"" + (val.empty() ? "" : ", \"val\" : " + val) +
         " },";
}

TEST(AbilityFlagKeys, NameEachFlagOnceByItsKeyInTheOrderARunLooks) {
  const std::vector<std::string> order = {"TWO_HEX_BREATH_ATTACK",
                                          "THREE_HEADED_ATTACK",
                                          "ATTACKS_ALL_ADJACENT",
                                          "ADDITIONAL_ATTACK",
                                          "ACID_BREATH",
                                          "POISON",
                                          "DOUBLE_DAMAGE_CHANCE",
                                          "ALWAYS_MINIMUM_DAMAGE",
                                          "ALWAYS_MAXIMUM_DAMAGE",
                                          "ENEMY_DEFENCE_REDUCTION",
                                          "GENERAL_ATTACK_REDUCTION"};
  // Fatal on purpose: the loop below indexes AbilityFlagKeys by the size of the expected list, so
  // a shorter table would be read past its end.
  ASSERT_EQ(AbilityFlagKeys.size(), order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    EXPECT_EQ(AbilityFlagKeys[k].key, "\"" + order[k] + "\"");
    AbilityFlags set;
    // Setting the flag through the table's own pointer and then comparing all the named flags
    // catches a key paired with the wrong member, which comparing the key texts alone would miss.
    set.*AbilityFlagKeys[k].flag = true;
    const AbilityFlags expected = Flags({order[k]});
    for (const FlagName& entry : kFlagNames) {
      EXPECT_EQ(set.*entry.flag, expected.*entry.flag) << order[k] << " sets " << entry.name;
    }
    // The lookup the other way, from member to key, must agree with the table.
    EXPECT_EQ(AbilityKey(AbilityFlagKeys[k].flag), AbilityFlagKeys[k].key);
  }
}

TEST(WorkingDamage, AppliesTheEffectsInTheirOrder) {
  struct Case {
    std::vector<std::string> flags;
    std::vector<std::string> lines;
    std::int32_t min, max;                  // the creature's range
    std::int32_t workingMin, workingMax;  // what the formula sees
  };
  // Multipliers build on each other: 5 × 3 × 6 = 90. The double damage chance adds the creature's
  // own maximum and not the multiplied one, so three heads give 5 × 3 + 5 = 20, not 30. A "val" of
  // 0 or none adds nothing there. With both ALWAYS flags each end takes the other's original
  // figure, hence 5 to 2. Apart from ALWAYS_MAXIMUM_DAMAGE, the effects leave the minimum alone.
  const Case kCases[] = {
      {{}, {}, 2, 5, 2, 5},
      {{"ALWAYS_MINIMUM_DAMAGE"}, {}, 2, 5, 2, 2},
      {{"ALWAYS_MAXIMUM_DAMAGE"}, {}, 2, 5, 5, 5},
      // both: the range is reversed
      {{"ALWAYS_MINIMUM_DAMAGE", "ALWAYS_MAXIMUM_DAMAGE"}, {}, 2, 5, 5, 2},
      // the minimum first, then the multiplier
      {{"ALWAYS_MINIMUM_DAMAGE", "THREE_HEADED_ATTACK"}, {}, 2, 5, 2, 6},
      {{"THREE_HEADED_ATTACK", "ATTACKS_ALL_ADJACENT"}, {}, 2, 5, 2, 90},
      {{"ADDITIONAL_ATTACK", "TWO_HEX_BREATH_ATTACK"}, {}, 2, 5, 2, 20},
      // "val"s are added as read; no "val" (or no block) subtracts 1
      {{"ACID_BREATH"}, {Block("ACID_BREATH", "4")}, 2, 5, 2, 9},
      {{"ACID_BREATH"}, {Block("ACID_BREATH", "")}, 2, 5, 2, 4},
      {{"POISON"}, {}, 2, 5, 2, 4},
      {{"ACID_BREATH", "POISON"}, {Block("ACID_BREATH", "4"), Block("POISON", "-10")}, 2, 5, 2, -1},
      // the double damage chance adds the figure damageMax once, whatever the chance
      {{"DOUBLE_DAMAGE_CHANCE"}, {Block("DOUBLE_DAMAGE_CHANCE", "0")}, 2, 5, 2, 5},
      {{"DOUBLE_DAMAGE_CHANCE"}, {Block("DOUBLE_DAMAGE_CHANCE", "")}, 2, 5, 2, 5},
      {{"DOUBLE_DAMAGE_CHANCE"}, {Block("DOUBLE_DAMAGE_CHANCE", "20")}, 2, 5, 2, 10},
      {{"THREE_HEADED_ATTACK", "DOUBLE_DAMAGE_CHANCE"},
       {Block("DOUBLE_DAMAGE_CHANCE", "100")}, 2, 5, 2, 20},
      // the edge of the range is still inside it
      {{"THREE_HEADED_ATTACK"}, {}, 0, 715827882, 0, 2147483646},
      {{"ATTACKS_ALL_ADJACENT"}, {}, 0, -357913941, 0, -2147483646},
      {{"POISON"}, {Block("POISON", "2147483646")}, 0, 1, 0, 2147483647},
  };
  for (const Case& c : kCases) {
    const std::string what = ::testing::PrintToString(c.flags) + " on " +
                             std::to_string(c.min) + "-" + std::to_string(c.max);
    const auto result = WorkingDamage(Lines(c.lines), Damage(c.min, c.max), Flags(c.flags));
    // Must stop the test here, because std::get below throws when the result holds a refusal.
    ASSERT_TRUE(std::holds_alternative<DamageRange>(result)) << what;
    EXPECT_EQ(std::get<DamageRange>(result).min, c.workingMin) << what;
    EXPECT_EQ(std::get<DamageRange>(result).max, c.workingMax) << what;
  }
}

TEST(WorkingDamage, RefusesAMaximumBeyondThirtyTwoBits) {
  struct Case {
    std::vector<std::string> flags;
    std::vector<std::string> lines;
    std::int32_t max;
    const char* reason;  // the whole reason
  };
  // The reason names the step that left the range and the figure it started from. With 200000000,
  // three heads still fit at 600000000 and the next × 6 does not. In the last row the flags are
  // listed in reverse, yet 320000000 × 6 = 1920000000 comes first and adding 320000000 is what
  // overflows. The row with 715827883 is one above the largest maximum accepted in the test
  // before.
  const Case kCases[] = {
      {{"ATTACKS_ALL_ADJACENT"},
       {},
       400000000,
       "the damage maximum the values are computed from becomes 2400000000 with "
       "\"ATTACKS_ALL_ADJACENT\" (400000000 × 6), beyond 2147483647, the largest whole number this "
       "tool works with. Lower the damage \"max\""},
      {{"THREE_HEADED_ATTACK"},
       {},
       715827883,
       "the damage maximum the values are computed from becomes 2147483649 with "
       "\"THREE_HEADED_ATTACK\" (715827883 × 3), beyond 2147483647, the largest whole number this "
       "tool works with. Lower the damage \"max\""},
      {{"THREE_HEADED_ATTACK", "ATTACKS_ALL_ADJACENT"},
       {},
       200000000,
       "the damage maximum the values are computed from becomes 3600000000 with "
       "\"ATTACKS_ALL_ADJACENT\" (600000000 × 6), beyond 2147483647, the largest whole number this "
       "tool works with. Lower the damage \"max\""},
      {{"TWO_HEX_BREATH_ATTACK"},
       {},
       -1073741825,
       "the damage maximum the values are computed from becomes -2147483650 with "
       "\"TWO_HEX_BREATH_ATTACK\" (-1073741825 × 2), below -2147483648, the smallest whole number "
       "this tool works with. Lower the damage \"max\""},
      {{"POISON"},
       {Block("POISON", "2147483647")},
       10,
       "the damage maximum the values are computed from becomes 2147483657 with \"POISON\" (10 + "
       "its \"val\" 2147483647), beyond 2147483647, the largest whole number this tool works with. "
       "Check its \"val\" and the damage \"max\""},
      {{"ACID_BREATH"},
       {Block("ACID_BREATH", "-2147483648")},
       -1,
       "the damage maximum the values are computed from becomes -2147483649 with \"ACID_BREATH\" "
       "(-1 + its \"val\" -2147483648), below -2147483648, the smallest whole number this tool "
       "works with. Check its \"val\" and the damage \"max\""},
      {{"DOUBLE_DAMAGE_CHANCE", "ATTACKS_ALL_ADJACENT"},
       {Block("DOUBLE_DAMAGE_CHANCE", "5")},
       320000000,
       "the damage maximum the values are computed from becomes 2240000000 with "
       "\"DOUBLE_DAMAGE_CHANCE\" (1920000000 + the damage \"max\" 320000000), beyond 2147483647, "
       "the largest whole number this tool works with. Lower the damage \"max\""},
  };
  for (const Case& c : kCases) {
    const auto result = WorkingDamage(Lines(c.lines), Damage(0, c.max), Flags(c.flags));
    EXPECT_EQ(ReasonOf(result), c.reason);
  }
}

TEST(WorkingDamage, ReadsNoValAfterARefusalAndNoneOfAnUnsetFlag) {
  const std::vector<std::string> unreadable = {Block("ACID_BREATH", "\"x\""),
                                              Block("DOUBLE_DAMAGE_CHANCE", "1.5")};
  // Without a refusal first, these "val"s raise ...
  EXPECT_THROW_MESSAGE(WorkingDamage(Lines(unreadable), Damage(1, 3), Flags({"ACID_BREATH"})),
                       ConversionError,
                       "line 1: the value of \"val\" in the block of \"ACID_BREATH\" that begins "
                       "on this line must be a whole number, but it reads \"x\"\n"
                       "The line reads: \"x\" : { \"type\" : \"ACID_BREATH\", \"val\" : \"x\" },");
  EXPECT_THROW_MESSAGE(
      WorkingDamage(Lines(unreadable), Damage(1, 3), Flags({"DOUBLE_DAMAGE_CHANCE"})),
      ConversionError,
      "line 2: the value of \"val\" in the block of \"DOUBLE_DAMAGE_CHANCE\" that begins on this "
      "line must be a whole number, but it reads \"1.5\"\n"
      "The line reads: \"x\" : { \"type\" : \"DOUBLE_DAMAGE_CHANCE\", \"val\" : 1.5 },");
  // ... but an earlier effect out of range refuses before they are read,
  const auto refused = WorkingDamage(Lines(unreadable), Damage(1, 400000000),
                                     Flags({"ATTACKS_ALL_ADJACENT", "ACID_BREATH"}));
  EXPECT_EQ(ReasonOf(refused),
            "the damage maximum the values are computed from becomes 2400000000 with "
            "\"ATTACKS_ALL_ADJACENT\" (400000000 × 6), beyond 2147483647, the largest whole number "
            "this tool works with. Lower the damage \"max\"");
  std::vector<std::string> lines = unreadable;
  lines.push_back(Block("POISON", "2147483647"));
  const auto poisoned =
      WorkingDamage(Lines(lines), Damage(1, 3), Flags({"POISON", "DOUBLE_DAMAGE_CHANCE"}));
  EXPECT_EQ(ReasonOf(poisoned),
            "the damage maximum the values are computed from becomes 2147483650 with \"POISON\" (3 "
            "+ its \"val\" 2147483647), beyond 2147483647, the largest whole number this tool "
            "works with. Check its \"val\" and the damage \"max\"");
  // and a flag that is not set reads nothing.
  const auto unset = WorkingDamage(Lines(unreadable), Damage(1, 3), Flags({}));
  EXPECT_TRUE(std::holds_alternative<DamageRange>(unset));
}

TEST(ReadReductions, GivesTheFractionsOfTheSetFlags) {
  struct Case {
    std::vector<std::string> flags;
    std::vector<std::string> lines;
    double attackReduction, defenceReduction;
  };
  // A "val" is taken as hundredths: 99 gives 0.99, 150 is held at 1.0, and a negative one passes
  // through, so -30 gives -0.3. A block without "val" counts as -1 and gives -0.01. In the last
  // row the blocks stand in the opposite order to the flags, and each fraction still comes from
  // its own block.
  const Case kCases[] = {
      {{}, {Block("ENEMY_DEFENCE_REDUCTION", "50"), Block("GENERAL_ATTACK_REDUCTION", "50")}, 0.0,
       0.0},
      {{"ENEMY_DEFENCE_REDUCTION"}, {Block("ENEMY_DEFENCE_REDUCTION", "99")}, 0.0, 0.99},
      {{"ENEMY_DEFENCE_REDUCTION"}, {Block("ENEMY_DEFENCE_REDUCTION", "150")}, 0.0, 1.0},
      {{"ENEMY_DEFENCE_REDUCTION"}, {Block("ENEMY_DEFENCE_REDUCTION", "")}, 0.0, -0.01},
      {{"GENERAL_ATTACK_REDUCTION"}, {Block("GENERAL_ATTACK_REDUCTION", "-30")}, -0.3, 0.0},
      {{"ENEMY_DEFENCE_REDUCTION", "GENERAL_ATTACK_REDUCTION"},
       {Block("GENERAL_ATTACK_REDUCTION", "41"), Block("ENEMY_DEFENCE_REDUCTION", "83")}, 0.41,
       0.83},
  };
  for (const Case& c : kCases) {
    const Reductions reductions = ReadReductions(Lines(c.lines), Flags(c.flags));
    // Compared exactly and not within a tolerance, so a fraction one rounding step off fails. The
    // label uses the first line, which means a new row needs at least one block.
    EXPECT_EQ(reductions.attackReduction, c.attackReduction) << c.lines.front();
    EXPECT_EQ(reductions.defenceReduction, c.defenceReduction) << c.lines.front();
  }
}

TEST(ReadReductions, ReadsTheDefenceReductionFirst) {
  const CreatureText text = Lines({Block("GENERAL_ATTACK_REDUCTION", "\"a\""),
                                   Block("ENEMY_DEFENCE_REDUCTION", "\"b\"")});
  EXPECT_THROW_MESSAGE(
      ReadReductions(text, Flags({"ENEMY_DEFENCE_REDUCTION", "GENERAL_ATTACK_REDUCTION"})),
      ConversionError,
      "line 2: the value of \"val\" in the block of \"ENEMY_DEFENCE_REDUCTION\" that begins on "
      "this line must be a whole number, but it reads \"b\"\n"
      "The line reads: \"x\" : { \"type\" : \"ENEMY_DEFENCE_REDUCTION\", \"val\" : \"b\" },");
}

TEST(ReductionFromVal, IsTheDoubleNearestTheHundredthBelowOne) {
  // Dividing by 100.0 rounds once, to the nearest double, while a product with 0.01 could land
  // beside it. ASSERT ends the sweep at the first mismatch instead of reporting up to 100100 of
  // them.
  for (std::int32_t val = -100000; val < 100; ++val) {
    ASSERT_EQ(ReductionFromVal(val), val / 100.0) << "val " << val;
  }
  // 99 is the last value with a fraction of its own; from 100 up to the largest 32-bit number the
  // result stays 1.0.
  for (const std::int32_t val : {100, 101, 1000, 2147483647}) {
    EXPECT_EQ(ReductionFromVal(val), 1.0) << "val " << val;
  }
  // There is no lower limit, so even the smallest 32-bit number is simply divided. It is written
  // as a subtraction because 2147483648 does not fit a 32-bit int before the minus sign applies.
  EXPECT_EQ(ReductionFromVal(-2147483647 - 1), -21474836.48);
}

}  // namespace
}  // namespace quilvex
