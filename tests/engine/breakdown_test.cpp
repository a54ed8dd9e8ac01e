// The breakdown of a run: its numbers, recomputed with the same functions the
// run uses, give the values written to the last bit, and every line it names
// holds what it says.
#include "engine/breakdown.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/change_report.h"
#include "engine/member_run.h"
#include "tests/support/breakdown_check.h"
#include "text/creature_text.h"

namespace quilvex {
namespace {

using Lines = std::vector<std::string>;
using test::ExpectAddsUp;
using test::LineOf;

// The field order matters, because the table fills it by position: {1, 10, 4, 5, 4, 1, 3} is level
// 1, 10 hit points, attack 4, defense 5, speed 4 and damage 1 to 3.
struct Figures {
  int level, hitPoints, attack, defense, speed, damageMin, damageMax;
};

// A creature's lines with its figures, then the lines given (abilities, values).
Lines Creature(const Figures& f, const Lines& more) {
  Lines lines = {
      "\t\"level\" : " + std::to_string(f.level) + ",",
      "\t\"hitPoints\" : " + std::to_string(f.hitPoints) + ",",
      "\t\"attack\" : " + std::to_string(f.attack) + ",",
      "\t\"defense\" : " + std::to_string(f.defense) + ",",
      "\t\"speed\" : " + std::to_string(f.speed) + ",",
      "\t\"damage\" : {",
      "\t\t\"min\" : " + std::to_string(f.damageMin) + ",",
      "\t\t\"max\" : " + std::to_string(f.damageMax),
      "\t},",
  };
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The old values are 1, far from any result in the table, so a value left unwritten shows up. The
// second line has no comma because it closes the creature.
const Lines kValues = {"\t\"fightValue\" : 1,", "\t\"aiValue\" : 1"};

Lines WithValues(Lines more) {
  more.insert(more.end(), kValues.begin(), kValues.end());
  return more;
}

// Builds one ability on one line; SHOOTER gives "aSHOOTER" : { "type" : "SHOOTER" }, with a comma
// at the end. The default -1 stands for no "val" at all, so a real val of -1 cannot be asked for.
// The key is made from the type, so asking twice for a type repeats the key as well.
std::string Ability(const std::string& type, int val = -1) {
  std::string line = "\t\"a" + type + "\" : { \"type\" : \"" + type + "\"";
  if (val != -1) line += ", \"val\" : " + std::to_string(val);
  return line + " },";
}

// A lone creature's lines stand directly inside the outer braces. With two or more, each gets a
// block of its own named creature1, creature2 and so on, which makes the run report them one by
// one.
std::string File(const std::vector<Lines>& members) {
  std::string bytes = "{\n";
  for (std::size_t m = 0; m < members.size(); ++m) {
    if (members.size() > 1) bytes += "\"creature" + std::to_string(m + 1) + "\" : {\n";
    for (const std::string& line : members[m]) bytes += line + "\n";
    // The last block must close without a comma, so with three members the first two end in "},"
    // and the third in "}".
    if (members.size() > 1) bytes += m + 1 < members.size() ? "},\n" : "}\n";
  }
  return bytes + "}\n";
}

// What a creature's value line must tell: the number the report holds after
// the run (the kept number for a kept one) and how the line fared.
enum class Fate { kWritten, kKept, kMissing };

// The value is expected even when its line is missing: the number is still computed and reported,
// it just has nowhere to go.
struct Expected {
  std::int32_t fightValue;
  Fate fightFate;
  std::int32_t aiValue;
  Fate aiFate;
  Lines bonuses;  // the rows that applied, in order
  Lines unrated;
};

// There is one entry in creatures for each member, in the same order; the test matches them by
// index.
struct Case {
  const char* name;
  std::vector<Lines> members;
  bool balance;
  std::vector<Expected> creatures;
};

constexpr Fate W = Fate::kWritten;

// Most rows start from the creature that rates 123 and 114, so a different result comes from the
// one thing the row changes. Speed 8 gives 129 and 119, for example, and tripling the maximum
// damage from 3 to 9 gives 193 and 180. Two rows pin order and repeats: SHOOTER stands before
// FLYING in the file, yet the bonuses come out as FLYING, SHOOTER; and FIRST_STRIKE, present
// twice, is listed once among the unrated, without the PERCENTAGE_BOOST of the stack-experience
// block.
const Case kCases[] = {
    // the worked examples of the formula, without bonuses
    {"damage 1-3, no bonus",
     {Creature({1, 10, 4, 5, 4, 1, 3}, kValues)},
     false,
     {{123, W, 114, W, {}, {}}}},
    {"damage 25-45, no bonus",
     {Creature({7, 250, 30, 30, 5, 25, 45}, kValues)},
     false,
     {{3186, W, 4089, W, {}, {}}}},
    {"defence reduction 0.5",
     {Creature({3, 50, 40, 10, 3, 4, 6}, WithValues({Ability("ENEMY_DEFENCE_REDUCTION", 50)}))},
     false,
     {{681, W, 745, W, {"ENEMY_DEFENCE_REDUCTION"}, {}}}},
    // each kind of bonus: the table's rows, the two speed factors
    {"FLYING and SHOOTER",
     {Creature({1, 10, 4, 5, 4, 1, 3}, WithValues({Ability("SHOOTER"), Ability("FLYING")}))},
     false,
     {{144, W, 134, W, {"FLYING", "SHOOTER"}, {}}}},
    {"speed 8", {Creature({1, 10, 4, 5, 8, 1, 3}, kValues)}, false, {{129, W, 119, W, {}, {}}}},
    {"speed 11", {Creature({1, 10, 4, 5, 11, 1, 3}, kValues)}, false, {{135, W, 125, W, {}, {}}}},
    // the flags that change the working damage
    {"THREE_HEADED_ATTACK triples the maximum",
     {Creature({1, 10, 4, 5, 4, 1, 3}, WithValues({Ability("THREE_HEADED_ATTACK")}))},
     false,
     {{193, W, 180, W, {"THREE_HEADED_ATTACK"}, {}}}},
    {"ALWAYS_MAXIMUM_DAMAGE raises the minimum",
     {Creature({1, 10, 4, 5, 4, 1, 3}, WithValues({Ability("ALWAYS_MAXIMUM_DAMAGE")}))},
     false,
     {{160, W, 149, W, {"ALWAYS_MAXIMUM_DAMAGE"}, {}}}},
    // abilities nothing rates, one of them hidden in a stack-experience block
    {"not rated",
     {Creature({1, 10, 4, 5, 4, 1, 3},
               WithValues({Ability("FIRST_STRIKE"), Ability("FLYING"), Ability("FIRST_STRIKE"),
                           "\t\"stackExperience\" : [", "\t\t{ \"type\" : \"PERCENTAGE_BOOST\" }",
                           "\t],", Ability("NO_RETALIATION")}))},
     false,
     {{131, W, 121, W, {"FLYING"}, {"FIRST_STRIKE", "NO_RETALIATION"}}}},
    // pins and a missing line
    {"aiValue kept by a pin",
     {Creature({1, 10, 4, 5, 4, 1, 3}, {"\t\"fightValue\" : 1,", "\t\"aiValue\" : 900 // keep"})},
     false,
     {{123, W, 900, Fate::kKept, {}, {}}}},
    {"no aiValue line",
     {Creature({1, 10, 4, 5, 4, 1, 3}, {"\t\"fightValue\" : 1"})},
     false,
     {{123, W, 114, Fate::kMissing, {}, {}}}},
    // balancing: attack 100 of level 1 is held at 7, which rates as 4 does
    {"balanced attack",
     {Creature({1, 10, 100, 5, 4, 1, 3}, kValues)},
     true,
     {{123, W, 114, W, {}, {}}}},
    // several creatures in one file, one of them keeping both values
    {"three creatures",
     {Creature({1, 10, 4, 5, 8, 1, 3}, kValues),
      Creature({1, 10, 4, 5, 4, 1, 3},
               {"\t\"fightValue\" : 5, // keep", "\t\"aiValue\" : 6 // keep"}),
      Creature({1, 10, 4, 5, 4, 1, 3}, WithValues({Ability("SHOOTER"), Ability("FLYING")}))},
     false,
     {{129, W, 119, W, {}, {}},
      {5, Fate::kKept, 6, Fate::kKept, {}, {}},
      {144, W, 134, W, {"FLYING", "SHOOTER"}, {}}}},
};

// Checks one value line of a report. A missing line is neither written nor kept, and the function
// returns before it looks at change.line, since no line in the text could match. The name serves
// both as the trace label and as the text to find in the line.
void ExpectFate(const char* name, const ValueChange& change, std::int32_t value, Fate fate,
                const CreatureText& text) {
  SCOPED_TRACE(name);
  EXPECT_EQ(change.after, value);
  EXPECT_EQ(change.written, fate == Fate::kWritten);
  EXPECT_EQ(change.kept, fate == Fate::kKept);
  if (fate == Fate::kMissing) return;
  EXPECT_NE(LineOf(text, change.line).find(name), std::string::npos) << change.line;
}

TEST(Breakdown, ItsNumbersGiveTheValuesWritten) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The run edits this text in place, so the line numbers checked later are looked up in the
    // text as it stands after the run.
    CreatureText text = ParseCreatureText(File(c.members));
    const RunResult result = RunFileText(text, c.balance);
    ASSERT_FALSE(result.refusal) << result.refusal->reason;
    std::vector<const ChangeReport*> reports;
    // A file of one creature has its report in result.changes and leaves creatures empty.
    // Gathering pointers lets one loop serve both shapes; they point into result, which has to
    // outlive them.
    if (result.creatures.empty()) reports.push_back(&result.changes);
    for (const CreatureChanges& creature : result.creatures) reports.push_back(&creature.changes);
    ASSERT_EQ(reports.size(), c.creatures.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
      SCOPED_TRACE("creature " + std::to_string(i + 1));
      const ChangeReport& report = *reports[i];
      const Expected& expected = c.creatures[i];
      // Both optionals are asserted first because the calls below dereference them.
      ASSERT_TRUE(report.fightValue && report.aiValue);
      ExpectFate("fightValue", *report.fightValue, expected.fightValue, expected.fightFate, text);
      ExpectFate("aiValue", *report.aiValue, expected.aiValue, expected.aiFate, text);
      // A creature that keeps both values is not even read.
      const bool keptBoth = report.fightValue->kept && report.aiValue->kept;
      // One pin is not enough to skip the breakdown: the row that keeps only aiValue must still
      // have one, because fightValue is computed.
      ASSERT_EQ(report.breakdown != nullptr, !keptBoth);
      if (keptBoth) continue;
      const Breakdown& b = *report.breakdown;
      Lines bonuses;
      for (const BonusStep& step : b.bonuses) bonuses.push_back(step.ability);
      EXPECT_EQ(bonuses, expected.bonuses);
      Lines unrated;
      for (const UnratedAbility& ability : b.unrated) unrated.push_back(ability.ability);
      EXPECT_EQ(unrated, expected.unrated);
      ExpectAddsUp(b, report, text);
    }
  }
}

TEST(Breakdown, ARunWithoutOneWritesTheSameText) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The text is parsed twice because a run changes it; a second run on the same object would
    // start from values already written.
    CreatureText with = ParseCreatureText(File(c.members));
    CreatureText without = ParseCreatureText(File(c.members));
    const RunResult told = RunFileText(with, c.balance);
    // The last argument turns the breakdown off. Apart from the null pointers, nothing may differ:
    // neither the text nor the lines told to the user.
    const RunResult spared = RunFileText(without, c.balance, false);
    EXPECT_EQ(JoinCreatureText(without), JoinCreatureText(with));
    EXPECT_EQ(FormatRunLines("x.json", spared), FormatRunLines("x.json", told));
    EXPECT_EQ(spared.changes.breakdown, nullptr);
    for (const CreatureChanges& creature : spared.creatures) {
      EXPECT_EQ(creature.changes.breakdown, nullptr);
    }
  }
}

// A figure that balancing moved carries the number read in before, as hitPoints does with 11 after
// 30. A figure left alone has no before, not an equal one, so attack tells 7 and 100 while defense
// tells just 5.
TEST(Breakdown, BalancingKeepsTheNumbersRead) {
  CreatureText text = ParseCreatureText(File({Creature({1, 30, 100, 5, 4, 1, 9}, kValues)}));
  const RunResult result = RunFileText(text, true);
  ASSERT_TRUE(result.changes.breakdown);
  // A plain copy of the three fields under test, with a generated comparison, so the whole list
  // and its order can be checked at once.
  struct Seen {
    std::string name;
    std::int32_t value;
    std::optional<std::int32_t> before;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (const BreakdownFigure& f : result.changes.breakdown->figures) {
    seen.push_back({f.name, f.value, f.before});
  }
  const std::vector<Seen> expected = {
      {"level", 1, std::nullopt},   {"hitPoints", 11, 30},      {"attack", 7, 100},
      {"defense", 5, std::nullopt}, {"speed", 4, std::nullopt}, {"damage min", 1, std::nullopt},
      {"damage max", 4, 9},
  };
  EXPECT_EQ(seen, expected);
}

TEST(Breakdown, ReductionsAndDamageStepsTellTheirAbilities) {
  CreatureText text = ParseCreatureText(File({Creature(
      {3, 50, 40, 10, 3, 4, 6},
      WithValues({Ability("ENEMY_DEFENCE_REDUCTION", 50), Ability("GENERAL_ATTACK_REDUCTION", 20),
                  Ability("ALWAYS_MINIMUM_DAMAGE"), Ability("ADDITIONAL_ATTACK")}))}));
  const RunResult result = RunFileText(text, false);
  ASSERT_TRUE(result.changes.breakdown);
  const Breakdown& b = *result.changes.breakdown;
  ASSERT_EQ(b.reductions.size(), 2u);
  EXPECT_EQ(b.reductions[0].ability, "ENEMY_DEFENCE_REDUCTION");
  // The val 50 is a percentage and becomes the fraction 0.5. EXPECT_EQ compares exactly, so the
  // 0.2 below must be the very same double as the literal.
  EXPECT_EQ(b.reductions[0].fraction, 0.5);
  // Line numbers count from 1: the opening brace, then the nine figure lines, then this ability.
  EXPECT_EQ(b.reductions[0].line, 11u);
  EXPECT_EQ(b.reductions[1].ability, "GENERAL_ATTACK_REDUCTION");
  EXPECT_EQ(b.reductions[1].fraction, 0.2);
  EXPECT_EQ(b.defenceReduction, 0.5);
  EXPECT_EQ(b.attackReduction, 0.2);
  // The minimum is kept and the maximum becomes it, then doubles.
  ASSERT_EQ(b.damageSteps.size(), 2u);
  // The order of the steps decides the result. From damage 4 to 6, the maximum first drops to 4
  // and then doubles to 8; doubling first would give 12 and then fall back to 4.
  EXPECT_EQ(b.damageSteps[0].ability, "ALWAYS_MINIMUM_DAMAGE");
  EXPECT_EQ(b.damageSteps[0].max, 4);
  EXPECT_EQ(b.damageSteps[1].ability, "ADDITIONAL_ATTACK");
  EXPECT_EQ(b.damageSteps[1].line, 14u);
  EXPECT_EQ(b.damageMin, 4);
  EXPECT_EQ(b.damageMax, 8);
  ExpectAddsUp(b, result.changes, text);
}

}  // namespace
}  // namespace quilvex
