/*
 * Runs changed copies of one typical creature through the value computation and checks the
 * "fightValue" and "aiValue" that come out, the refusals that replace them and the order in which
 * they are written. The creature is held as lines: Creature edits them, Text parses them, and
 * Processed runs them and reads both values back from the rewritten text. The refusal cases go
 * through a real file instead, so that its bytes and its backup can be compared. Many expected
 * numbers and the line numbers in the messages rest on the fixture's figures and line order, so a
 * change to the fixture shifts them.
 */
#include "engine/value_update.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "tests/reference/by_key.h"
#include "values/combat_formula.h"
#include "values/speed_bonus.h"
#include "tests/support/creature_fixture.h"
#include "engine/file_run.h"
#include "engine/text_run.h"
#include "text/readers.h"
#include "tests/support/messages.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::Join;
using test::ReadBytes;
using test::TempDir;

// The key is plain text searched for in a line, so it carries its quotes: "\"min\"" cannot match a
// longer name that merely contains min.
struct Edit {
  std::string key;          // the first line holding it is replaced ...
  std::string replacement;  // ... by this; with an empty key it is added instead
};

// The typical creature (attack 4, defense 5, hit points 10, damage 1-3, speed 4)
// with some lines replaced and some ability lines added before its last brace.
std::vector<std::string> Creature(const std::vector<Edit>& edits) {
  std::vector<std::string> lines = CreatureLines();
  // Edits apply in order to the same lines, so a later edit also sees the lines that earlier ones
  // added. A key that no line holds changes nothing and reports nothing.
  for (const Edit& edit : edits) {
    if (edit.key.empty()) {
      lines.insert(lines.end() - 1, edit.replacement);
      continue;
    }
    for (std::string& line : lines) {
      if (line.find(edit.key) != std::string::npos) {
        line = edit.replacement;
        break;
      }
    }
  }
  return lines;
}

CreatureText Text(const std::vector<std::string>& lines) { return ParseCreatureText(Join(lines)); }

// The two values as read back from the text after a run; -1 stands for a key the text does not
// have.
struct Written {
  std::int32_t fightValue, aiValue;
};

// Runs without balancing. The values are read from the text and not from the result, so a value
// that was computed but not written shows up as a failure.
Written Processed(const std::vector<std::string>& lines) {
  CreatureText text = Text(lines);
  const RunResult result = RunCreatureText(text, false);
  // The reason is read only when the check fails, which is when a refusal exists. An ASSERT would
  // not compile here, because it returns nothing from a function that must return a Written.
  EXPECT_FALSE(result.refusal) << result.refusal->reason;
  return {ReadKeyValue(text, "\"fightValue\""), ReadKeyValue(text, "\"aiValue\"")};
}

TEST(ApplySpeedBonus, RoundsTheExtendedProductOnce) {
  // Products in double would round differently: 22539.000000000004 and one unit
  // below 0x1.92df333333334p+12.
  EXPECT_EQ(ApplySpeedBonus({20490.0, 6139.0}, 11).fightValue, 22539.0);
  // 6139 × 1.05 is 6445.95, written in hexadecimal so that the last bit is fixed. The next check
  // has a speed of -1, which must leave the value as it is.
  EXPECT_EQ(ApplySpeedBonus({20490.0, 6139.0}, 6).aiValue, 0x1.92df333333334p+12);
  EXPECT_EQ(ApplySpeedBonus({20490.0, 6139.0}, -1).aiValue, 6139.0);
}

TEST(UpdateValues, WritesTheFormulasValuesWithTheSpeedBonus) {
  struct Case { std::string speedLine; std::int32_t fightValue, aiValue; };
  const Case kCases[] = {
      // 123 and 114 are the formula's values for this creature
      {"\t\"speed\" : 4,", 123, 114},
      {"", 123, 114},  // no speed: no factor
      {"\t\"speed\" : 5,", 123, 114},
      {"\t\"speed\" : 6,", 129, 119},   // 129.15, 119.7
      {"\t\"speed\" : 10,", 129, 119},
      {"\t\"speed\" : 11,", 135, 125},  // 135.3, 125.4
  };
  for (const Case& c : kCases) {
    // An empty speedLine leaves a blank line in place of the speed, so the other lines keep their
    // positions.
    const Written written = Processed(Creature({{"\"speed\"", c.speedLine}}));
    EXPECT_EQ(written.fightValue, c.fightValue) << c.speedLine;
    EXPECT_EQ(written.aiValue, c.aiValue) << c.speedLine;
  }
}

TEST(UpdateValues, AppliesTheAbilitiesToDamageReductionsAndBonuses) {
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    std::int32_t fightValue, aiValue;
  };
  // Gives the expected values for damage that already includes an ability's effect, so a case
  // states the changed minimum and maximum by hand. std::get throws if the computation gives no
  // CombatResult.
  const auto formula = [](std::int32_t attack, std::int32_t defense, std::int32_t hitPoints,
                          std::int32_t min, std::int32_t max, double defenceReduction) {
    return std::get<CombatResult>(
        CombatValues(attack, defense, hitPoints, min, max, 0.0, defenceReduction));
  };
  // The maximum 3 becomes 3 × 3 = 9 and the minimum stays 1. For acid breath below, the "val" 5 is
  // added to the maximum only: 3 + 5 = 8.
  const CombatResult threeHeads = formula(4, 5, 10, 1, 9, 0.0);
  const CombatResult acid = formula(4, 5, 10, 1, 8, 0.0);
  // The first case also shows that nothing is cut off between the two bonuses: 114 × 1.07 × 1.1 is
  // 134.178 and gives 134, while truncating 121.98 to 121 first would give 133.1 and so 133.
  const Case kCases[] = {
      {"the bonus before the speed bonus: 123 × 1.07 × 1.1 and 114 × 1.07 × 1.1",
       {{"\"speed\"", "\t\"speed\" : 11,"}, {"", "\t\"abilities\" : { \"type\" : \"FLYING\" },"}},
       144, 134},
      {"a three-headed attack triples the maximum (a 0 % row)",
       {{"", "\t\"a\" : { \"type\" : \"THREE_HEADED_ATTACK\" },"}},
       threeHeads.fightValue, threeHeads.aiValue},
      {"acid breath adds its \"val\" and its 3 %",
       {{"", "\t\"a\" : { \"type\" : \"ACID_BREATH\", \"val\" : 5 },"}},
       static_cast<std::int32_t>(acid.fightValue * 1.03),
       static_cast<std::int32_t>(acid.aiValue * 1.03)},
      {"the defence reduction of the worked example: 681 and 745",
       {{"\"attack\"", "\t\"attack\" : 40,"}, {"\"defense\"", "\t\"defense\" : 10,"},
        {"\"hitPoints\"", "\t\"hitPoints\" : 50,"}, {"\"min\"", "\t\t\"min\" : 4,"},
        {"\"max\"", "\t\t\"max\" : 6"},
        {"", "\t\"a\" : { \"type\" : \"ENEMY_DEFENCE_REDUCTION\", \"val\" : 50 },"}},
       681, 745},
      {"a commented-out ability changes nothing",
       {{"", "\t// \"a\" : { \"type\" : \"FLYING\" },"}}, 123, 114},
  };
  for (const Case& c : kCases) {
    const Written written = Processed(Creature(c.edits));
    EXPECT_EQ(written.fightValue, c.fightValue) << c.what;
    EXPECT_EQ(written.aiValue, c.aiValue) << c.what;
  }
}

// One missing key must not stop the other value from being written, nor cause a line to be added
// for itself. The replacement for "aiValue" has no comma because it takes the place of the last
// key.
TEST(UpdateValues, WritesEachValueWhereverTheOtherIsMissing) {
  const Written noFight = Processed(Creature({{"\"fightValue\"", "\t\"name\" : \"x\","}}));
  EXPECT_EQ(noFight.fightValue, -1);
  EXPECT_EQ(noFight.aiValue, 114);
  const Written noAi = Processed(Creature({{"\"aiValue\"", "\t\"name\" : \"x\""}}));
  EXPECT_EQ(noAi.fightValue, 123);
  EXPECT_EQ(noAi.aiValue, -1);
}

TEST(UpdateValues, WritesTheAiValueFirst) {
  // An unreadable "fightValue" raises from the second rewrite, after the first.
  CreatureText text = Text(Creature({{"\"fightValue\"", "\t\"fightValue\" : \"high\","}}));
  const CreatureStats stats{4, 5, 10, 3, 1, 1};
  // After this exception the text is half updated: "aiValue" already holds its new number while
  // "fightValue" still holds the unreadable one. Swapping the two rewrites would make the last
  // check fail.
  EXPECT_THROW_MESSAGE(
      UpdateValues(text, stats, 4, AbilityFlags{}), ConversionError,
      "line 13: the value of \"fightValue\" must be a whole number, but it reads \"high\"\n"
      "The line reads: \"fightValue\" : \"high\",");
  EXPECT_EQ(ReadKeyValue(text, "\"aiValue\""), 114);
}

TEST(UpdateValues, RefusesAFileWhoseValuesHaveNoValue) {
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    const char* reason;  // the whole reason the modder reads
  };
  // The order of the checks matters in the POISON case: 3 + 2147483647 is refused before the later
  // "val" that reads "often" is reached, so the outcome is a refusal and no exception. In the
  // ACID_BREATH case 3 - 100 gives a maximum of -97, and 1 - 97 gives the sum -96.
  const Case kCases[] = {
      {"negative hit points",
       {{"\"hitPoints\"", "\t\"hitPoints\" : -5,"}},
       "\"hitPoints\" is -5; the fight and AI values need hit points of 0 or more"},
      {"a huge damage with ATTACKS_ALL_ADJACENT",
       {{"\"max\"", "\t\t\"max\" : 400000000"},
        {"", "\t\"a\" : { \"type\" : \"ATTACKS_ALL_ADJACENT\" },"}},
       "the damage maximum the values are computed from becomes 2400000000 with "
       "\"ATTACKS_ALL_ADJACENT\" (400000000 × 6), beyond 2147483647, the largest whole number this "
       "tool works with. Lower the damage \"max\""},
      {"a \"val\" that takes the maximum beyond 32 bits, before an unreadable later \"val\"",
       {{"", "\t\"a\" : { \"type\" : \"POISON\", \"val\" : 2147483647 },"},
        {"", "\t\"b\" : { \"type\" : \"DOUBLE_DAMAGE_CHANCE\", \"val\" : \"often\" },"}},
       "the damage maximum the values are computed from becomes 2147483650 with \"POISON\" (3 + "
       "its \"val\" 2147483647), beyond 2147483647, the largest whole number this tool works with. "
       "Check its \"val\" and the damage \"max\""},
      {"a negative damage sum from a \"val\"",
       {{"", "\t\"a\" : { \"type\" : \"ACID_BREATH\", \"val\" : -100 },"}},
       "the damage after the abilities' effects runs from 1 to -97, which sums to -96; the fight "
       "and AI values need a sum of 0 or more. Check the damage \"min\" and \"max\" and the "
       "\"val\" of \"ACID_BREATH\" and \"POISON\""},
      {"an AI value beyond 32 bits after the bonuses",
       {{"\"attack\"", "\t\"attack\" : 200,"},
        {"\"defense\"", "\t\"defense\" : 0,"},
        {"\"hitPoints\"", "\t\"hitPoints\" : 2600000,"},
        {"\"min\"", "\t\t\"min\" : 0,"},
        {"\"max\"", "\t\t\"max\" : 20000000"},
        {"", "\t\"a\" : { \"type\" : \"FLYING\" },"}},
       "the AI value comes to more than 2147483647 with the ability bonuses and the speed bonus, "
       "beyond the largest \"aiValue\" this tool writes. Lower the damage or the hit points"},
  };
  for (const Case& c : kCases) {
    // A new directory for each case keeps the backup of one case from being taken for that of the
    // next.
    TempDir dir;
    const std::string bytes = Join(Creature(c.edits));
    const fs::path file = dir.Write("x.json", bytes);
    const RunResult result = RunCreatureFile(file, RunOptions{});
    EXPECT_EQ(test::ReasonOf(result), c.reason) << c.what;
    // A refused file keeps its bytes exactly, yet its backup is still made, as the next check
    // expects.
    EXPECT_EQ(ReadBytes(file), bytes) << c.what;
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), bytes) << c.what;
  }
}

TEST(UpdateValues, EachRefusalFixtureIsProcessedJustInsideTheRange) {
  // The same creatures a step inside: they are processed (or raise where a value
  // is unreadable), so the refusals above come from the range checks alone.
  EXPECT_EQ(Processed(Creature({{"\"hitPoints\"", "\t\"hitPoints\" : 0,"}})).fightValue, 10);
  // The refused creature without FLYING. Its AI value fits in 32 bits, but × 1.07 would make it
  // about 2296954932, so it is the ability bonus that carries the refused one past 2147483647.
  const Written bigAi = Processed(Creature({{"\"attack\"", "\t\"attack\" : 200,"},
                                            {"\"defense\"", "\t\"defense\" : 0,"},
                                            {"\"hitPoints\"", "\t\"hitPoints\" : 2600000,"},
                                            {"\"min\"", "\t\t\"min\" : 0,"},
                                            {"\"max\"", "\t\t\"max\" : 20000000"}}));
  EXPECT_EQ(bigAi.aiValue, 2146686853);
  // With a "val" of 5 the POISON maximum is 3 + 5 = 8, well in range, so the run goes on to the
  // next ability and raises on its unreadable "val".
  CreatureText text = Text(Creature(
      {{"", "\t\"a\" : { \"type\" : \"POISON\", \"val\" : 5 },"},
       {"", "\t\"b\" : { \"type\" : \"DOUBLE_DAMAGE_CHANCE\", \"val\" : \"often\" },"}}));
  EXPECT_THROW_MESSAGE(
      RunCreatureText(text, false), ConversionError,
      "line 16: the value of \"val\" in the block of \"DOUBLE_DAMAGE_CHANCE\" that begins on this "
      "line must be a whole number, but it reads \"often\"\n"
      "The line reads: \"b\" : { \"type\" : \"DOUBLE_DAMAGE_CHANCE\", \"val\" : \"often\" },");
}

TEST(UpdateValues, AKeptValueIsNeitherWrittenNorBoundToTheRange) {
  // The creature whose AI value leaves the 32-bit range, refused above, with its
  // "aiValue" kept: the fight value is written, the AI value never computed into
  // the file; its line holds no comma, so a reader would fail on the comment.
  const std::vector<std::string> lines =
      Creature({{"\"attack\"", "\t\"attack\" : 200,"},
                {"\"defense\"", "\t\"defense\" : 0,"},
                {"\"hitPoints\"", "\t\"hitPoints\" : 2600000,"},
                {"\"min\"", "\t\t\"min\" : 0,"},
                {"\"max\"", "\t\t\"max\" : 20000000"},
                {"", "\t\"a\" : { \"type\" : \"FLYING\" },"},
                {"\"aiValue\"", "\t\"aiValue\" : 20000 // keep: the AI must not buy it"}});
  CreatureText text = Text(lines);
  const RunResult result = RunCreatureText(text, false);
  ASSERT_FALSE(result.refusal) << result.refusal->reason;
  std::vector<std::string> expected = lines;
  expected[12] = "\t\"fightValue\" : " + std::to_string(result.changes.fightValue->after) + ",";
  EXPECT_EQ(test::TextLines(text), expected);
  EXPECT_EQ(FormatChangeLine("x.json", result),
            "x.json: fightValue 100 -> " + std::to_string(result.changes.fightValue->after) +
                ", aiValue 20000 kept");
  EXPECT_TRUE(result.changes.aiValue->kept);
  EXPECT_FALSE(result.changes.aiValue->written);
  EXPECT_TRUE(result.changes.fightValue->written);
}

}  // namespace
}  // namespace quilvex
