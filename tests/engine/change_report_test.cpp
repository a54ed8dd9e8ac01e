/*
 * Checks that the report of a run agrees with the files on disk, and how that report is turned
 * into text. The first tests run a creature file, then read the backup for the old numbers and the
 * file for the new ones, and compare both with the report. Later ones check the dry run and the
 * warnings, and the last two fill in a RunResult by hand to pin the wording of FormatChangeLine
 * and FormatRunLines.
 */
#include "engine/change_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/balance_fixture.h"
#include "tests/reference/by_key.h"
#include "tests/support/creature_fixture.h"
#include "engine/file_run.h"
#include "text/creature_text.h"
#include "text/readers.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::BalanceCreatureLines;
using test::CreatureWith;
using test::Figures;
using test::Join;
using test::ReadBytes;
using test::TempDir;

// The figures as a file holds them, read with the run's own readers.
std::map<std::string, std::int32_t> FiguresIn(const std::string& bytes) {
  const CreatureText text = ParseCreatureText(bytes);
  std::map<std::string, std::int32_t> figures = {
      {"attack", ReadKeyValue(text, "\"attack\"")},
      {"defense", ReadKeyValue(text, "\"defense\"")},
      {"hitPoints", ReadKeyValue(text, "\"hitPoints\"")},
  };
  // ReadMinMax takes the maximum before the minimum. Both are plain integers, so swapping them
  // would compile and quietly exchange the two figures.
  std::int32_t max = -1;
  std::int32_t min = -1;
  ReadMinMax(text, "\"damage\"", max, min);
  figures["damage min"] = min;
  figures["damage max"] = max;
  ReadMinMax(text, "\"advMapAmount\"", max, min);
  figures["advMapAmount min"] = min;
  figures["advMapAmount max"] = max;
  return figures;
}

// The comparison goes both ways: each figure that differs between backup and file must be reported
// with its exact numbers, and one that is equal must not be reported at all.
TEST(ChangeReport, BalancedFiguresAreExactlyThoseThatChangedInTheFile) {
  struct Case { std::int32_t level; Figures figures; };
  const Case cases[] = {
      {1, {8, 2, 30, 7, 9}},   // attack, hit points and damage clamped
      {6, {12, 10, 100, 10, 20}},  // only defense raised
      {4, {7, 7, 20, 2, 4}},   // no figure changes, only the amounts
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir.Write("x.json", Join(BalanceCreatureLines(c.level, c.figures)));
    const RunResult result = RunCreatureFile(file, RunOptions{.balance = true});
    ASSERT_FALSE(result.refusal) << result.refusal->reason;
    // The old figures come from the backup because the run has already overwritten the file
    // itself.
    const auto before = FiguresIn(ReadBytes(BackupPath(file)));
    const auto after = FiguresIn(ReadBytes(file));
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> reported;
    for (const FigureChange& change : result.changes.balanced) {
      ASSERT_TRUE(change.before.has_value()) << change.figure;
      reported[change.figure] = {*change.before, change.after};
    }
    for (const auto& [figure, value] : before) {
      if (value == after.at(figure)) {
        EXPECT_EQ(reported.count(figure), 0u) << figure << " level " << c.level;
      } else {
        // If the report lacks the figure, the index operator adds a pair of zeros. The values
        // differ in this branch, so the comparison then fails and prints both pairs.
        EXPECT_EQ(reported[figure], std::make_pair(value, after.at(figure)))
            << figure << " level " << c.level;
      }
    }
    // The loop above visits just the figures FiguresIn knows. Comparing the counts also catches a
    // reported figure outside that set; each comparison adds 1 when the figure changed and 0 when
    // it did not.
    EXPECT_EQ(reported.size(), [&] {
      std::size_t n = 0;
      for (const auto& [figure, value] : before) n += value != after.at(figure);
      return n;
    }()) << "level " << c.level;
    EXPECT_TRUE(result.changes.textChanged);
  }
}

// The last row puts the closing brace on the aiValue line, so the number has to be replaced
// without disturbing what follows it on that line.
TEST(ChangeReport, ValuesAreThoseTheFileHadAndThoseWrittenIntoIt) {
  struct Case { const char* name; std::vector<std::string> lines; bool balance; };
  const Case cases[] = {
      {"plain", test::CreatureLines(), false},
      {"balanced", BalanceCreatureLines(1, {8, 2, 30, 7, 9}), true},
      {"aiValue on the closing line", CreatureWith("\"aiValue\"", "\t\"aiValue\" : 7 }"), false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir.Write("x.json", Join(c.lines));
    const RunResult result = RunCreatureFile(file, RunOptions{.balance = c.balance});
    ASSERT_FALSE(result.refusal) << result.refusal->reason;
    const CreatureText before = ParseCreatureText(ReadBytes(BackupPath(file)));
    const CreatureText after = ParseCreatureText(ReadBytes(file));
    // std::pair turns the two literals, which are arrays of different lengths, into plain
    // pointers. That gives both elements one type, which the braced list needs.
    for (const auto& [key, change] : {std::pair{"\"fightValue\"", result.changes.fightValue},
                                      std::pair{"\"aiValue\"", result.changes.aiValue}}) {
      ASSERT_TRUE(change.has_value()) << c.name << " " << key;
      EXPECT_TRUE(change->written) << c.name << " " << key;
      // An empty before never equals a number, so this also fails when the report lost the old
      // value.
      EXPECT_EQ(change->before, ReadKeyValue(before, key)) << c.name << " " << key;
      EXPECT_EQ(change->after, ReadKeyValue(after, key)) << c.name << " " << key;
    }
  }
}

TEST(ChangeReport, DryRunComputesTheSameReportAndWritesNothing) {
  TempDir dir;
  const std::string bytes = Join(BalanceCreatureLines(1, {8, 2, 30, 7, 9}));
  const fs::path file = dir.Write("x.json", bytes);
  // The options are balance, then write. The dry run has to come first: the real run changes the
  // file, and a dry run after it would start from other old values.
  const RunResult dry = RunCreatureFile(file, RunOptions{true, false});
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_FALSE(fs::exists(BackupPath(file)));
  const RunResult real = RunCreatureFile(file, RunOptions{true, true});
  // The lines hold old and new values, balanced figures and warnings, so one comparison covers
  // nearly the whole report.
  EXPECT_EQ(FormatChangeLine(file, dry), FormatChangeLine(file, real));
  EXPECT_EQ(dry.changes.textChanged, real.changes.textChanged);
}

TEST(ChangeReport, WarnsWithoutChangingAnything) {
  struct Case {
    std::vector<std::string> lines;
    bool balance;
    const char* warning;  // the whole warning, the only one
  };
  const Case cases[] = {
      {CreatureWith("\"min\"", "\t\t\"min\" : 5,"), false,
       "the damage minimum 5 is above the maximum 3 as read; VCMI swaps them when it loads the "
       "creature"},
      {CreatureWith("\"advMapAmount\"", ""), true,
       "no \"advMapAmount\" block, so its amounts were not set"},
      {CreatureWith("\"aiValue\"", ""), false,
       "no \"aiValue\" line: the value was computed but not written"},
      {CreatureWith("\"fightValue\"", ""), false,
       "no \"fightValue\" line: the value was computed but not written"},
      // No hit points and no damage: the AI value comes to 0.
      {[] {
         auto lines = CreatureWith("\"hitPoints\"", "\t\"hitPoints\" : 0,");
         // CreatureWith has already set the hit points, and the two damage lines are changed here.
         // They are matched whole, tabs and comma included, so if the fixture's spelling changes
         // nothing matches, the AI value stays above 0 and the test fails for want of its warning.
         for (std::string& line : lines) {
           if (line == "\t\t\"max\" : 3") line = "\t\t\"max\" : 0";
           if (line == "\t\t\"min\" : 1,") line = "\t\t\"min\" : 0,";
         }
         return lines;
       }(),
       false, "the new \"aiValue\" is 0, and VCMI's random map generator divides by it"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir.Write("x.json", Join(c.lines));
    const RunResult result = RunCreatureFile(file, RunOptions{.balance = c.balance});
    ASSERT_FALSE(result.refusal) << result.refusal->reason;
    const std::string line = FormatChangeLine(file, result);
    EXPECT_EQ(result.changes.warnings.size(), 1u) << line;
    // The text "; warning: " is 11 characters long, so the comparison starts at the warning itself
    // and runs to the end of the line.
    EXPECT_EQ(line.substr(line.find("; warning: ") + 11), c.warning) << line;
  }
}

TEST(ChangeReport, LineFormat) {
  RunResult result;
  result.changes.fightValue = ValueChange{123, 130, true};
  // An absent old value prints as "none". The formatter adds no remark about the value not being
  // written; that warning comes from the run, and this result was built by hand.
  result.changes.aiValue = ValueChange{std::nullopt, 120, false};
  result.changes.balanced.push_back({"attack", 8, 7});
  result.changes.warnings.push_back("look here");
  EXPECT_EQ(
      FormatChangeLine("m/x.json", result),
      "m/x.json: fightValue 123 -> 130, aiValue none -> 120, attack 8 -> 7; warning: look here");
  // A result with nothing in it still gives a line, so the file does not vanish from the output.
  EXPECT_EQ(FormatChangeLine("m/x.json", RunResult{}), "m/x.json: no change");
  EXPECT_EQ(FormatChangeLine("m/x.json", RunResult{Refusal{"no \"attack\" figure"}, {}}),
            "m/x.json: refused: no \"attack\" figure");
}

TEST(ChangeReport, RunLinesTellEachCreatureOfAFileOfSeveral) {
  RunResult one;
  one.changes.fightValue = ValueChange{300, 522, true};
  one.changes.textChanged = true;
  EXPECT_EQ(FormatRunLines("m/x.json", one),
            std::vector<std::string>{"m/x.json: fightValue 300 -> 522"});
  // The third argument keeps just what changed. One creature's line carries no creature name.
  EXPECT_EQ(FormatRunLines("m/x.json", one, true),
            std::vector<std::string>{"m/x.json: fightValue 300 -> 522"});
  // The flag decides, not the numbers: 300 and 522 still differ, yet the line is dropped.
  one.changes.textChanged = false;
  EXPECT_EQ(FormatRunLines("m/x.json", one, true), std::vector<std::string>{});

  RunResult several;
  several.changes.textChanged = true;
  ChangeReport angelX;
  angelX.fightValue = ValueChange{300, 522, true};
  angelX.aiValue = ValueChange{320, 520, true};
  angelX.textChanged = true;
  ChangeReport angelY;
  // Equal old and new numbers print once, as "100 (unchanged)", instead of as an arrow between two
  // equal numbers.
  angelY.fightValue = ValueChange{100, 100, true};
  angelY.warnings.push_back("look here");
  several.creatures = {{"angelX", angelX}, {"angelY", angelY}};
  const std::string toldX = "m/x.json: angelX: fightValue 300 -> 522, aiValue 320 -> 520";
  const std::string toldY = "m/x.json: angelY: fightValue 100 (unchanged); warning: look here";
  EXPECT_EQ(FormatRunLines("m/x.json", several), (std::vector<std::string>{toldX, toldY}));
  // A creature's own warning does not save its line: angelY has one but did not change, so it is
  // left out.
  EXPECT_EQ(FormatRunLines("m/x.json", several, true), std::vector<std::string>{toldX});
  // A warning of the file's saves follows the last line, even when no creature changed.
  several.changes.warnings.push_back("the file had 1 other name");
  EXPECT_EQ(FormatRunLines("m/x.json", several),
            (std::vector<std::string>{toldX, toldY + "; warning: the file had 1 other name"}));
  // Now no creature counts as changed, though the file's own flag is still set. The warning about
  // the saves must not be lost with the dropped lines, so it gets a "no change" line of its own.
  several.creatures[0].changes.textChanged = false;
  EXPECT_EQ(FormatRunLines("m/x.json", several, true),
            std::vector<std::string>{"m/x.json: no change; warning: the file had 1 other name"});

  RunResult refused;
  refused.refusal = Refusal{"\"angelY\": no \"attack\" figure"};
  // A refusal is told even when just changes are asked for, and the creature's name comes from the
  // reason text.
  EXPECT_EQ(FormatRunLines("m/x.json", refused, true),
            std::vector<std::string>{"m/x.json: refused: \"angelY\": no \"attack\" figure"});
}

}  // namespace
}  // namespace quilvex
