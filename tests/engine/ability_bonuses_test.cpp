/*
 * Checks the table of ability percentages and the functions that use it, from the data upward:
 * first the rows themselves, then one percentage applied to one number, then the whole table
 * applied to the lines of a text. Results are compared with EXPECT_EQ on doubles, so even a result
 * one rounding step away fails. The first test has the table's size, sum and row positions written
 * out and must change with the table, while the last one takes names and percentages from the
 * table and follows it.
 */
#include "engine/ability_bonuses.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/text_lines.h"
#include "tests/reference/by_key.h"

namespace quilvex {
namespace {

using test::Lines;

TEST(AbilityBonuses, HoldEightyTwoRowsInTheirOrderAndSpelling) {
  std::set<std::string_view> names;
  std::int64_t fightSum = 0;
  // Rows are numbered from 1 in these lists and in kSpotRows, so index 14 is recorded as 15.
  std::vector<std::size_t> zeroRows;
  std::vector<std::size_t> negativeRows;
  for (std::size_t i = 0; i < AbilityBonuses.size(); ++i) {
    const AbilityBonus& row = AbilityBonuses[i];
    // insert returns false in second when the name is already in the set, which is how a repeated
    // row is caught.
    EXPECT_TRUE(names.insert(row.name).second) << "twice: " << row.name;
    EXPECT_EQ(row.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"),
              std::string_view::npos)
        << row.name;
    // Both percentages agree in every row, which is why the sum, the two lists and the spot rows
    // look at fightPercent alone.
    EXPECT_EQ(row.fightPercent, row.aiPercent) << row.name;
    fightSum += row.fightPercent;
    if (row.fightPercent == 0) zeroRows.push_back(i + 1);
    if (row.fightPercent < 0) negativeRows.push_back(i + 1);
  }
  EXPECT_EQ(AbilityBonuses.size(), 82u);
  EXPECT_EQ(fightSum, 245);  // the sum of the published percentages
  // Positions are compared, not just counts: two rows that trade places leave the size and the sum
  // as they were but can fail here or in the spot rows.
  EXPECT_EQ(zeroRows, (std::vector<std::size_t>{15, 21, 22, 23, 25, 27, 43, 55, 56, 57, 58, 75}));
  EXPECT_EQ(negativeRows, (std::vector<std::size_t>{65, 76, 77, 78, 80, 82}));

  struct Row { std::size_t number; const char* name; std::int32_t percent; };
  const Row kSpotRows[] = {
      {1, "NON_LIVING", 2}, {12, "FLYING", 7}, {13, "SHOOTER", 10},
      {23, "TWO_HEX_ATTACK_BREATH", 0}, {44, "FEAR", 10}, {65, "MORE_DAMAGE_FROM_SPELL", -2},
      {76, "FORGETFULL", -7}, {77, "NOT_ACTIVE", -10}, {82, "HYPNOTIZED", -10},
  };
  for (const Row& row : kSpotRows) {
    EXPECT_EQ(AbilityBonuses[row.number - 1].name, row.name) << "row " << row.number;
    EXPECT_EQ(AbilityBonuses[row.number - 1].fightPercent, row.percent) << row.name;
  }
}

TEST(ApplyPercent, GivesTheDoubleNearestTheExactProduct) {
  struct Case { double value; std::int32_t percent; double expected; };
  const Case kCases[] = {
      // the double 0.01 would give one unit more in each of these
      {1, -5, 0.95}, {3, 10, 3.3}, {5, 7, 5.35},
      // 0 % keeps every value exactly
      {0.1, 0, 0.1}, {1.0 / 3.0, 0, 1.0 / 3.0}, {706.2, 0, 706.2}, {2147483647.0, 0, 2147483647.0},
      {1e300, 0, 1e300},
  };
  // For 5 and 7 % the exact product is 5 * 107 / 100 = 5.35, and the result must be the same
  // double as that literal.
  for (const Case& c : kCases) {
    EXPECT_EQ(ApplyPercent(c.value, c.percent), c.expected)
        << c.value << " and " << c.percent << " %";
  }
}

TEST(ApplyAbilityBonuses, MultipliesOncePerAbilityPresent) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    double fightValue, aiValue;  // what 1000.0 and 600.0 become
  };
  const Case kCases[] = {
      {"no ability of the table", {R"("type" : "FIRST_STRIKE",)", R"("speed" : 5,)"}, 1000, 600},
      {"an empty text", {}, 1000, 600},
      {"a row with 0 and 0", {R"("type" : "CASTS",)"}, 1000, 600},
      {"an ability on several lines counts once",
       {R"("type" : "FLYING",)", R"("type" : "FLYING",)", R"("FLYING" : 1,)"}, 1070, 642},
      {"bonuses compound: 1.177, not 1.17",
       {R"("type" : "FLYING",)", R"("type" : "SHOOTER",)"}, 1177, 706.2},
      {"HYPNOTIZED and NOT_ACTIVE give 81 %",
       {R"("type" : "HYPNOTIZED",)", R"("type" : "NOT_ACTIVE",)"}, 810, 486},
      // a key never counts for a shorter name inside it
      {"FEARLESS is not FEAR", {R"("type" : "FEARLESS",)"}, 1050, 630},
      {"LEVEL_SPELL_IMMUNITY is not SPELL_IMMUNITY", {R"("type" : "LEVEL_SPELL_IMMUNITY",)"},
       1100, 660},
      {"FULL_HP_REGENERATION is not HP_REGENERATION", {R"("type" : "FULL_HP_REGENERATION",)"},
       1030, 618},
      {"RANDOM_SPELLCASTER is not SPELLCASTER", {R"("type" : "RANDOM_SPELLCASTER",)"}, 1040, 624},
      {"names are matched with their case", {R"("type" : "Flying",)"}, 1000, 600},
      // presence follows HasKey
      {"the key before \"type\" does not count", {R"("FLYING" : { "type" : "FLYING" })"}, 1000,
       600},
      {"...but a later line still can",
       {R"("FLYING" : { "type" : "FLYING" })", R"("type" : "FLYING")"}, 1070, 642},
      {"a backslash before the key hides it", {R"(\ "type" : "FLYING")"}, 1000, 600},
      {"a commented-out ability does not count", {R"(// "type" : "FLYING",)"}, 1000, 600},
      {"a key after a comment does not count", {R"("type" : "FIRST_STRIKE" // "FLYING")"}, 1000,
       600},
  };
  for (const Case& c : kCases) {
    // The two starting values differ, so swapped results would show. FEARLESS alone turns 1000
    // into 1050; if FEAR with its 10 % counted too, the result would be 1155.
    const ValuePair result = ApplyAbilityBonuses(Lines(c.lines), ValuePair{1000.0, 600.0});
    EXPECT_EQ(result.fightValue, c.fightValue) << c.what;
    EXPECT_EQ(result.aiValue, c.aiValue) << c.what;
  }
}

TEST(ApplyAbilityBonuses, EveryRowIsFoundByItsOwnName) {
  for (const AbilityBonus& row : AbilityBonuses) {
    const std::string line = "\"type\" : \"" + std::string(row.name) + "\",";
    const ValuePair result = ApplyAbilityBonuses(Lines({line}), ValuePair{1000.0, 1000.0});
    // At 1000 one percent is exactly 10, so 7 % must give 1070 and -10 % must give 900. A second
    // row with a percentage other than 0 that matched the same line would compound and miss this
    // number.
    EXPECT_EQ(result.fightValue, 1000.0 + 10.0 * row.fightPercent) << row.name;
    EXPECT_EQ(result.aiValue, 1000.0 + 10.0 * row.aiPercent) << row.name;
  }
}

}  // namespace
}  // namespace quilvex
