#include "engine/balancing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/balance_fixture.h"
#include "tests/reference/by_key.h"
#include "tests/support/creature_fixture.h"
#include "text/creature_text.h"
#include "text/readers.h"

namespace quilvex {
namespace {

using test::BalanceCreatureLines;
using test::Figures;
using test::Join;

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

CreatureStats StatsOf(std::int32_t level, const Figures& f) {
  CreatureStats stats;
  stats.attack = f.attack;
  stats.defense = f.defense;
  stats.hitPoints = f.hitPoints;
  stats.damageMax = f.damageMax;
  stats.damageMin = f.damageMin;
  stats.level = level;
  return stats;
}

Figures FiguresOf(const CreatureStats& s) {
  return {s.attack, s.defense, s.hitPoints, s.damageMin, s.damageMax};
}

// The figures as a later run would read them from the text.
Figures ReadFigures(const CreatureText& text) {
  std::int32_t max = -1;
  std::int32_t min = -1;
  ReadMinMax(text, "\"damage\"", max, min);
  return {ReadKeyValue(text, "\"attack\""), ReadKeyValue(text, "\"defense\""),
          ReadKeyValue(text, "\"hitPoints\""), min, max};
}

struct BalanceCase {
  std::int32_t level;
  Figures in;  // attack, defense, hitPoints, damageMin, damageMax
  Figures out;
};

const BalanceCase kBalanceCases[] = {
    // level 1 has upper bounds only; the general clamps act from below
    {1, {8, 3, 5, 1, 3}, {7, 3, 5, 1, 3}},
    {1, {7, 3, 5, 1, 3}, {7, 3, 5, 1, 3}},
    {1, {-2, 3, 5, 1, 3}, {0, 3, 5, 1, 3}},
    {1, {3, -5, 0, -4, -2}, {3, 0, 1, 0, 0}},
    {1, {3, 8, -30, 1, 3}, {3, 7, 1, 1, 3}},
    {1, {3, 3, 12, 1, 3}, {3, 3, 11, 1, 3}},
    {1, {50, 50, 500, 9, 9}, {7, 7, 11, 3, 4}},
    // level 1 has no damage floor: a minimum of 0 stays
    {1, {3, 3, 5, 0, 3}, {3, 3, 5, 0, 3}},
    // level 1 with a maximum of 0 and a minimum above it: the minimum becomes 0
    {1, {3, 3, 5, 2, 0}, {3, 3, 5, 0, 0}},
    {1, {3, 3, 5, 5, -4}, {3, 3, 5, 0, 0}},
    {1, {3, 3, 5, 0, 0}, {3, 3, 5, 0, 0}},
    // damage: the maximum first, then the minimum below it, then the floor
    {2, {5, 5, 10, 7, 9}, {5, 5, 10, 4, 5}},
    {2, {5, 5, 10, 0, 1}, {5, 5, 10, 2, 2}},
    {2, {5, 5, 10, 1, 2}, {5, 5, 10, 2, 2}},
    {3, {8, 8, 20, 0, 8}, {8, 8, 20, 1, 8}},
    {4, {8, 8, 20, 13, 1}, {8, 8, 20, 1, 1}},
    {6, {15, 15, 80, 1, 5}, {15, 15, 80, 9, 9}},
    {7, {20, 20, 200, 40, 30}, {20, 20, 200, 29, 30}},
    {7, {20, 20, 200, 30, 30}, {20, 20, 200, 30, 30}},
    // hit points: upper bound, then lower bound
    {3, {8, 8, 10, 2, 4}, {8, 8, 16, 2, 4}},
    {3, {8, 8, 16, 2, 4}, {8, 8, 16, 2, 4}},
    {3, {8, 8, 39, 2, 4}, {8, 8, 38, 2, 4}},
    {7, {20, 20, 0, 30, 40}, {20, 20, 135, 30, 40}},
    // defense at both bounds of level 6
    {6, {15, 10, 80, 10, 20}, {15, 11, 80, 10, 20}},
    {6, {15, 19, 80, 10, 20}, {15, 19, 80, 10, 20}},
    {6, {15, 20, 80, 10, 20}, {15, 19, 80, 10, 20}},
    // lower bounds of attack and defense, and figures right at a bound
    {5, {6, 0, 40, 5, 10}, {7, 7, 40, 5, 10}},
    {5, {17, 17, 77, 22, 22}, {17, 17, 77, 22, 22}},
    {2, {4, 2, 9, 2, 2}, {4, 2, 9, 2, 2}},
    // the ends of the integer range
    {4, {kMin32, kMax32, kMin32, kMin32, kMax32}, {6, 13, 18, 1, 13}},
    {7, {kMax32, kMin32, kMax32, kMax32, kMin32}, {33, 15, 330, 23, 23}},
};

TEST(BalanceStats, ClampsToTheLimitsOfTheLevelAndWritesWhatItReturns) {
  for (const BalanceCase& c : kBalanceCases) {
    CreatureText text = ParseCreatureText(Join(BalanceCreatureLines(c.level, c.in)));
    const CreatureStats balanced = BalanceStats(text, StatsOf(c.level, c.in));
    EXPECT_EQ(FiguresOf(balanced), c.out) << "level " << c.level << " in " << c.in;
    EXPECT_EQ(balanced.level, c.level) << "level " << c.level << " in " << c.in;
    EXPECT_EQ(ReadFigures(text), c.out) << "level " << c.level << " in " << c.in;
  }
}

TEST(BalanceStats, BalancedFiguresAreLeftAsTheyAre) {
  for (const BalanceCase& c : kBalanceCases) {
    CreatureText text = ParseCreatureText(Join(BalanceCreatureLines(c.level, c.out)));
    EXPECT_EQ(FiguresOf(BalanceStats(text, StatsOf(c.level, c.out))), c.out)
        << "level " << c.level << " figures " << c.out;
  }
}

// A compact creature: every figure without a space after its colon.
std::vector<std::string> CompactLines(std::int32_t level) {
  return {
      "{",
      "\"level\":" + std::to_string(level) + ",",
      "\"hitPoints\":10,",
      "\"attack\":5,",
      "\"defense\":4,",
      "\"damage\":{",
      "\"min\":1,",
      "\"max\":3}",
      "\"advMapAmount\":{\"min\":1,\"max\":99},",
      "\"aiValue\":100",
      "}",
  };
}

TEST(BalanceStats, RewritesEveryFigureLineEvenWhenTheFigureStays) {
  CreatureText text = ParseCreatureText(Join(CompactLines(1)));
  BalanceStats(text, StatsOf(1, {5, 4, 10, 1, 3}));
  const std::vector<std::string> expected = {
      "{",
      "\"level\":1,",
      "\"hitPoints\": 10,",
      "\"attack\": 5,",
      "\"defense\": 4,",
      "\"damage\":{",
      "\"min\": 1,",
      "\"max\": 3}",
      "\"advMapAmount\":{\"min\":1,\"max\":99},",
      "\"aiValue\":100",
      "}",
  };
  EXPECT_EQ(JoinCreatureText(text), Join(expected));
}

TEST(Balancing, LevelsOutsideOneToSevenLeaveTheTextUntouched) {
  const std::int32_t kLevels[] = {0, 8, -1, -7, 100, kMin32, kMax32};
  const Figures wild = {99, -3, 0, 50, 2};
  for (const std::int32_t level : kLevels) {
    const std::string bytes = Join(CompactLines(level));
    CreatureText text = ParseCreatureText(bytes);
    const CreatureStats balanced = BalanceStats(text, StatsOf(level, wild));
    EXPECT_EQ(FiguresOf(balanced), wild) << "level " << level;
    EXPECT_EQ(balanced.level, level);
    SetAdvMapAmount(text, level);
    EXPECT_EQ(JoinCreatureText(text), bytes) << "level " << level;
  }
}

struct AmountCase {
  std::int32_t level;
  const char* upgradesLine;  // inserted before "fightValue", or nullptr
  std::int32_t min;
  std::int32_t max;
};

const AmountCase kAmountCases[] = {
    // the key "upgrades" chooses the column
    {2, nullptr, 16, 25},
    {2, "\t\"upgrades\" : [ \"knight\" ],", 25, 30},
    {7, nullptr, 3, 8},
    {7, "\t\"upgrades\" : [ \"knight\" ],", 4, 10},
    {1, "\t\"upgrades\": [\"a\", \"b\"],", 20, 50},
    // only the key's presence counts, not what the list holds
    {2, "\t\"upgrades\" : [],", 25, 30},
    // a commented-out key is no upgrade
    {2, "\t// \"upgrades\" : [ \"knight\" ],", 16, 25},
};

TEST(SetAdvMapAmount, SetsTheRangeByLevelAndUpgrades) {
  for (const AmountCase& c : kAmountCases) {
    const char* label = c.upgradesLine ? c.upgradesLine : "no upgrades";
    std::vector<std::string> lines = BalanceCreatureLines(c.level, {5, 5, 10, 1, 3});
    if (c.upgradesLine) lines.insert(lines.begin() + 16, c.upgradesLine);
    CreatureText text = ParseCreatureText(Join(lines));
    SetAdvMapAmount(text, c.level);

    std::int32_t max = -1;
    std::int32_t min = -1;
    EXPECT_EQ(ReadMinMax(text, "\"advMapAmount\"", max, min), 0) << label;
    EXPECT_EQ(min, c.min) << "level " << c.level << ", " << label;
    EXPECT_EQ(max, c.max) << "level " << c.level << ", " << label;
    // Nothing outside the block changes.
    lines[13] = "\t\t\"min\" : " + std::to_string(c.min) + ",";
    lines[14] = "\t\t\"max\" : " + std::to_string(c.max);
    EXPECT_EQ(JoinCreatureText(text), Join(lines)) << label;
  }
}

TEST(SetAdvMapAmount, ATextWithoutTheBlockStaysAsItWas) {
  const std::string bytes = Join(test::CreatureWith("\"advMapAmount\"", "\t\"name\" : \"x\","));
  CreatureText text = ParseCreatureText(bytes);
  SetAdvMapAmount(text, 3);
  EXPECT_EQ(JoinCreatureText(text), bytes);
}

}  // namespace
}  // namespace quilvex
