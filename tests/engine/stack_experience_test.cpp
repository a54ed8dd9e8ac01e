// A creature's stack-experience block names bonuses a stack gains at experience
// ranks, not abilities it has from the start: no line of the block counts when
// the run asks whether an ability, a bonus row or "upgrades" is present. Each
// case is run beside the text the rule makes of it (the block's lines left
// out), and both must be told the same values and balanced figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/change_report.h"
#include "engine/member_run.h"
#include "text/creature_text.h"

namespace quilvex {
namespace {

// A creature whose abilities stand in `extra`, after its figures and values.
std::string Creature(const std::string& extra) {
  return "{\n"
         "  \"level\" : 2,\n"
         "  \"hitPoints\" : 20,\n"
         "  \"attack\" : 6,\n"
         "  \"defense\" : 5,\n"
         "  \"speed\" : 6,\n"
         "  \"damage\" : { \"min\" : 2, \"max\" : 4 },\n"
         "  \"advMapAmount\" : { \"min\" : 1, \"max\" : 2 },\n"
         "  \"fightValue\" : 100,\n"
         "  \"aiValue\" : 100,\n" +
         extra + "\n}\n";
}

// What the run tells of text, and whether it ran.
std::vector<std::string> Told(const std::string& bytes, bool balance) {
  CreatureText text = ParseCreatureText(bytes);
  const RunResult result = RunFileText(text, balance);
  std::vector<std::string> lines = FormatRunLines("x.json", result);
  if (result.refusal) lines.push_back("refused");
  return lines;
}

struct Case {
  const char* what;
  std::string text;         // with a stack-experience block
  std::string withoutIt;    // what the rule makes of it
};

const std::string kFlying = R"(  "abilities" : { "fly" : { "type" : "FLYING" } },)";

const Case kCases[] = {
    {"a list on many lines, with a flag, a bonus row and upgrades",
     Creature(R"(  "stackExperience" : [
    { "bonus" : { "type" : "ADDITIONAL_ATTACK" }, "values" : [ 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 ] },
    { "bonus" : { "type" : "FLYING" }, "values" : [ 0, 0, 0, 0, 0, 1, 1, 1, 1, 1 ] },
    { "bonus" : { "type" : "SHOOTER", "upgrades" : 1 } }
  ])"),
     Creature("")},
    {"a list on one line",
     Creature(R"(  "stackExperience" : [ { "bonus" : { "type" : "FLYING" } } ], "upgrades" : 1)"),
     Creature("")},
    {"an object in place of a list",
     Creature(R"(  "stackExperience" : {
    "fly" : { "type" : "FLYING" }
  })"),
     Creature("")},
    {"brackets and quotes inside strings",
     Creature(R"(  "stackExperience" : [
    { "description" : "a ] and a \" and a }", "bonus" : { "type" : "FLYING" } },
    { "description" : "[[{ \\", "bonus" : { "type" : "SHOOTER" } }
  ])"),
     Creature("")},
    {"a bracket in a // comment",
     Creature(R"(  "stackExperience" : [ // ] closes nothing
    { "bonus" : { "type" : "FLYING" } } // nor does }
  ])"),
     Creature("")},
    {"the bracket on a later line, after a comment",
     Creature(R"(  "stackExperience" :
    // ranks 1 to 10
    [ { "bonus" : { "type" : "FLYING" } } ])"),
     Creature("")},
    {"a commented-out key",
     Creature(R"(  // "stackExperience" : [
  "abilities" : { "fly" : { "type" : "FLYING" } })"),
     Creature(kFlying)},
    {"a key after a backslash",
     Creature(R"(  "x" : "\\", "stackExperience" : [
    { "bonus" : { "type" : "FLYING" } } ])"),
     Creature(kFlying)},
    {"null",
     Creature(R"(  "stackExperience" : null,
  "abilities" : { "fly" : { "type" : "FLYING" } })"),
     Creature(kFlying)},
    {"a list that never closes",
     Creature(R"(  "stackExperience" : [
    { "bonus" : { "type" : "FLYING" } },
  "upgrades" : [ "a" ])"),
     Creature("")},
    {"two lists, an ability between them",
     Creature(R"(  "stackExperience" : [ { "bonus" : { "type" : "SHOOTER" } } ],
  "abilities" : { "fly" : { "type" : "FLYING" } },
  "stackExperience" : [
    { "bonus" : { "type" : "FEAR" } }
  ])"),
     Creature(kFlying)},
    {"an ability that also stands outside the list",
     Creature(R"(  "stackExperience" : [ { "bonus" : { "type" : "FLYING" } } ],
  "abilities" : { "fly" : { "type" : "FLYING" } },
  "upgrades" : [ "b" ])"),
     Creature(kFlying + "\n  \"upgrades\" : [ \"b\" ]")},
};

TEST(StackExperience, ItsLinesHoldNoAbilityFlagBonusOrUpgrade) {
  for (const Case& c : kCases) {
    for (const bool balance : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (balance ? ", balanced" : ""));
      const std::vector<std::string> told = Told(c.text, balance);
      EXPECT_EQ(told, Told(c.withoutIt, balance));
    }
  }
  // The cases do change values where the abilities count.
  EXPECT_NE(Told(Creature(kFlying), false), Told(Creature(""), false));
  EXPECT_NE(Told(Creature("  \"upgrades\" : 1"), true), Told(Creature(""), true));
}

TEST(StackExperience, EachCreatureOfAFileHasItsOwnBlock) {
  // The first creature's list stands on its last lines; the second creature's
  // ability is its own, and only its list holds SHOOTER.
  const std::string a = R"(  "angelX" : {
    "level" : 7, "hitPoints" : 200, "attack" : 20, "defense" : 20,
    "damage" : { "min" : 50, "max" : 50 },
    "fightValue" : 1, "aiValue" : 1,
    "stackExperience" : [ { "bonus" : { "type" : "FLYING" } },
      { "bonus" : { "type" : "FEAR" } } ]
  )";
  const std::string b = R"(  "devilX" : {
    "level" : 7, "hitPoints" : 200, "attack" : 20, "defense" : 20,
    "damage" : { "min" : 50, "max" : 50 },
    "fightValue" : 1, "aiValue" : 1,
    "abilities" : { "fly" : { "type" : "FLYING" } },
    "stackExperience" : [
      { "bonus" : { "type" : "SHOOTER" } } ]
  })";
  const std::string bare = R"(  "angelX" : {
    "level" : 7, "hitPoints" : 200, "attack" : 20, "defense" : 20,
    "damage" : { "min" : 50, "max" : 50 },
    "fightValue" : 1, "aiValue" : 1
  },
  "devilX" : {
    "level" : 7, "hitPoints" : 200, "attack" : 20, "defense" : 20,
    "damage" : { "min" : 50, "max" : 50 },
    "fightValue" : 1, "aiValue" : 1,
    "abilities" : { "fly" : { "type" : "FLYING" } }
  })";
  const std::vector<std::string> told = Told("{\n" + a + "},\n" + b + "\n}\n", false);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told, Told("{\n" + bare + "\n}\n", false));
}

}  // namespace
}  // namespace quilvex
