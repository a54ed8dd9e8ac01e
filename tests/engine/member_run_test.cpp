/*
 * Builds files of several creatures from line lists and checks that a run over the whole file
 * gives, line by line, what a run over each creature alone gives. Member and File assemble the
 * input, RunAlone and EachAlone work out the expected lines with the one-creature run, and the
 * tests compare these with what RunFileText and RunCreatureFile write and tell. The fixture
 * creature has 15 lines with its braces, so a member fills 15 lines as well, and many line numbers
 * and indexes below rest on that. A table holds the refusals; kept values, error lines, backups
 * and saving have tests of their own.
 */
#include "engine/member_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/change_report.h"
#include "tests/reference/by_key.h"
#include "engine/file_run.h"
#include "engine/text_run.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/messages.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"
#include "text/creature_text.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::CreatureWith;
using test::Join;
using test::Lines;
using test::ReadBytes;
using test::TempDir;
using test::TextLines;

using LineList = std::vector<std::string>;

// A creature (its lines with the outer braces) as a member named key; a comma
// follows unless it is the last member.
LineList Member(const std::string& key, const LineList& creature = CreatureLines(),
                bool last = false) {
  // The key line takes the place of the creature's opening brace, so a member has as many lines as
  // the creature and index n of one is index n of the other.
  LineList lines = {"\t\"" + key + "\" : {"};
  for (std::size_t i = 1; i + 1 < creature.size(); ++i) lines.push_back("\t" + creature[i]);
  lines.push_back(last ? "\t}" : "\t},");
  return lines;
}

// A file of the members, one after another.
LineList File(const std::vector<LineList>& members) {
  LineList lines = {"{"};
  for (const LineList& member : members) lines.insert(lines.end(), member.begin(), member.end());
  lines.push_back("}");
  return lines;
}

// A creature whose values the run rewrites (its file holds 100 for both).
LineList Strong() { return CreatureWith("\"attack\"", "\t\"attack\" : 9,"); }

// What the one-creature run makes of lines first to last (from 1) alone.
LineList RunAlone(const LineList& lines, std::size_t first, std::size_t last, bool balance) {
  LineList alone(lines.begin() + static_cast<std::ptrdiff_t>(first - 1),
                 lines.begin() + static_cast<std::ptrdiff_t>(last));
  // A member taken out of its file is no object by itself, so braces go round it and are dropped
  // again from the result. The comma that may follow the member stays, and the run is expected to
  // take it.
  alone.insert(alone.begin(), "{");
  alone.push_back("}");
  CreatureText text = Lines(alone);
  EXPECT_FALSE(RunCreatureText(text, balance).refusal);
  LineList result = TextLines(text);
  return LineList(result.begin() + 1, result.end() - 1);
}

// lines with each of the creatures, lines first to last (from 1), as RunAlone
// makes it.
LineList EachAlone(const LineList& lines,
                   const std::vector<std::pair<std::size_t, std::size_t>>& creatures,
                   bool balance) {
  // Starts from the whole input, so whatever lies outside the given ranges is expected back
  // unchanged.
  LineList result = lines;
  for (const auto& [first, last] : creatures) {
    const LineList alone = RunAlone(lines, first, last, balance);
    // Writes over the old lines in place, which needs the run to keep the number of lines; a
    // longer result would spill into the next member or past the end.
    std::copy(alone.begin(), alone.end(), result.begin() + static_cast<std::ptrdiff_t>(first - 1));
  }
  return result;
}

TEST(MemberRun, EachCreatureGetsTheLinesItGetsAloneAndOtherMembersStay) {
  // Lines 2-16 the first creature, 17-22 a patch with its own "hitPoints", 23-25
  // a stray key, a blank line and a comment, 26-40 the second creature.
  LineList lines =
      File({Member("angelX", Strong()),
            {"\t\"core:angel\" : {", "\t\t\"hitPoints\" : 250,", "\t\t\"aiValue\" : 5,",
             "\t\t// \"fightValue\" : 9,", "\t\t\"fightValue\" : 9", "\t},"},
            {"\t\"name\" : \"angels\",", "", "\t// the upgrade"},
            Member("angelY", CreatureLines(), true)});
  lines[0] = "\xEF\xBB\xBF" + lines[0];
  for (const bool balance : {false, true}) {
    SCOPED_TRACE(balance ? "balanced" : "not balanced");
    CreatureText text = Lines(lines);
    const RunResult result = RunFileText(text, balance);
    ASSERT_FALSE(result.refusal) << result.refusal->reason;

    EXPECT_EQ(TextLines(text), EachAlone(lines, {{2, 16}, {26, 40}}, balance));

    ASSERT_EQ(result.creatures.size(), 2u);
    EXPECT_EQ(result.creatures[0].name, "angelX");
    EXPECT_EQ(result.creatures[1].name, "angelY");
    EXPECT_TRUE(result.creatures[0].changes.textChanged);
    EXPECT_TRUE(result.changes.textChanged);
    ASSERT_TRUE(result.creatures[0].changes.fightValue);
    EXPECT_EQ(result.creatures[0].changes.fightValue->before, 100);
  }
}

TEST(MemberRun, ACreatureAlreadyUpToDateIsToldAsUnchanged) {
  // One run brings the values in line with the figures, so a second run over these lines has
  // nothing left to write.
  const LineList once = [] {
    CreatureText text = Lines(CreatureLines());
    RunCreatureText(text, false);
    return TextLines(text);
  }();
  CreatureText text = Lines(File({Member("angelX", once), Member("angelY", Strong(), true)}));
  const RunResult result = RunFileText(text, false);
  ASSERT_FALSE(result.refusal) << result.refusal->reason;
  ASSERT_EQ(result.creatures.size(), 2u);
  EXPECT_FALSE(result.creatures[0].changes.textChanged);
  EXPECT_TRUE(result.creatures[1].changes.textChanged);
}

// The reason is compared as a whole, not in part, so a change of wording in the engine has to be
// made here too.
struct RefusalCase {
  LineList lines;
  const char* reason;
  RefusalKind kind;
};

constexpr RefusalKind kCannotCompute = RefusalKind::kCannotCompute;
constexpr RefusalKind kSeveral = RefusalKind::kSeveralCreatures;
constexpr RefusalKind kNothingToCompute = RefusalKind::kNothingToCompute;

LineList Joined(LineList lines, std::size_t at, const std::string& next) {
  lines[at] += " " + next;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1);
  return lines;
}

const LineList kNoAttack = CreatureWith("\"attack\"", "\t\"strength\" : 4,");
const LineList kTwoHitPoints = CreatureWith("\"speed\"", "\t\"shield\" : { \"hitPoints\" : 3 },");

const RefusalCase kRefusalCases[] = {
    // a creature that is refused refuses the file, and the reason names it
    {File({Member("angelX"), Member("angelY", kNoAttack, true)}),
     "\"angelY\": no \"attack\" figure was found (or it is -1). It must stand on one line with "
     "its value, for example \"attack\" : 3",
     kCannotCompute},
    // the first creature's figures are tested first, as for any file
    {File({Member("angelX", kNoAttack), Member("angelY", kNoAttack, true)}),
     "no \"attack\" figure was found (or it is -1). It must stand on one line with its value, "
     "for example \"attack\" : 3",
     kCannotCompute},
    // files whose creatures do not stand on lines of their own
    {Joined(File({Member("angelX"), Member("angelY", CreatureLines(), true)}), 15,
            "\"angelY\" : {"),
     "the file holds more than one creature (\"hitPoints\" stands on lines 4 and 18) and they "
     "cannot be taken apart by lines: two creatures share line 16. Put each creature on lines of "
     "its own, or in a file of its own",
     kSeveral},
    {Joined(File({Member("angelX"),
                  {"\t\"core:angel\" : {", "\t\t\"hitPoints\" : 250", "\t},"},
                  Member("angelY", CreatureLines(), true)}),
            15, "\"core:angel\" : {"),
     "the file holds more than one creature (\"hitPoints\" stands on lines 4 and 17) and they "
     "cannot be taken apart by lines: two members share line 16. Put each creature on lines of "
     "its own, or in a file of its own",
     kSeveral},
    {File({Member("angelX", kTwoHitPoints), Member("angelY", CreatureLines(), true)}),
     "the file holds more than one creature (\"hitPoints\" stands on lines 4 and 7) and they "
     "cannot be taken apart by lines: \"angelX\" holds two \"hitPoints\" lines, 4 and 7. Put each "
     "creature on lines of its own, or in a file of its own",
     kSeveral},
    {[] {
       LineList lines = CreatureLines();
       const LineList second = CreatureLines();
       lines.insert(lines.end(), second.begin(), second.end());
       return lines;
     }(),
     "the file holds more than one creature (\"hitPoints\" stands on lines 3 and 18) and they "
     "cannot be taken apart by lines: line 16: text after the object. Put each creature on lines "
     "of its own, or in a file of its own",
     kSeveral},
    {File({Member("angelX"),
           {"\t\"angelY\" : \"a string that", "\t does not end\","},
           Member("angelZ", CreatureLines(), true)}),
     "the file holds more than one creature (\"hitPoints\" stands on lines 4 and 21) and they "
     "cannot be taken apart by lines: line 17: a string does not end on its line. Put each "
     "creature on lines of its own, or in a file of its own",
     kSeveral},
    {File({Member("core:angel"), Member("core:archangel"), {"\t\"name\" : \"angels\""}}),
     "the file holds no creature of its own: every \"hitPoints\" stands in a change to a "
     "creature of another mod",
     kSeveral},
    // files that hold only patches of other mods' creatures
    {File({Member("core:angel"), Member("core:archangel", CreatureLines(), true)}),
     "holds only changes to creatures of other mods (core:angel, core:archangel); nothing to "
     "compute",
     kNothingToCompute},
    {{"{", "\t\"core:goldDragon\" : { \"hitPoints\" : 275, \"aiValue\" : 8700 }", "}"},
     "holds only changes to creatures of other mods (core:goldDragon); nothing to compute",
     kNothingToCompute},
    {{"{", "\"core:a\" : { \"aiValue\" : 1 },", "\"core:b\" : {},", "\"core:c\" : 3,",
      "\"forge2k:pyro2k\" : { \"aiValue\" : 4 }", "}"},
     "holds only changes to creatures of other mods (core:a, core:b, core:c, …); nothing to "
     "compute",
     kNothingToCompute},
    // a patch is told apart before any value is read: a sound is no figure
    {{"{", "\t\"fairy-town:ftFairy1\" : {", "\t\t\"sound\" : { \"attack\" : \"FAERATTK.wav\" }",
      "\t}", "}"},
     "holds only changes to creatures of other mods (fairy-town:ftFairy1); nothing to compute",
     kNothingToCompute},
    // patches are patches even where the first could be run alone
    {File({Member("core:angel"), {"\t\"core:archangel\" : { \"aiValue\" : 5 }"}}),
     "holds only changes to creatures of other mods (core:angel, core:archangel); nothing to "
     "compute",
     kNothingToCompute},
    // a single patch with every figure is refused as the same creature of its own
    {File({Member("core:angel", CreatureWith("\"hitPoints\"", "\t\"hitPoints\" : -5,"), true)}),
     "\"hitPoints\" is -5; the fight and AI values need hit points of 0 or more", kCannotCompute},
    {File({Member("angel", CreatureWith("\"hitPoints\"", "\t\"hitPoints\" : -5,"), true)}),
     "\"hitPoints\" is -5; the fight and AI values need hit points of 0 or more", kCannotCompute},
    // pieces of creatures defined elsewhere: no figure, found as the readers find them
    {File({{"\t\"angel\" : { \"name\" : { \"singular\" : \"Angel\" } },"},
           {"\t\"archangel\" : {", "\t\t// \"attack\" : 3,", "\t\t\"speed\" : 18,",
            "\t\t\"stackExperience\" : [ { \"bonus\" : { \"type\" : \"FLYING\" } } ]", "\t}"}}),
     "holds no creature figures (pieces of creatures defined elsewhere); nothing to compute",
     kNothingToCompute},
    // some figures but not all: a creature that lacks one
    {File({{"\t\"angel\" : { \"name\" : \"Angel\", \"level\" : 7 }"}}),
     "no \"damage\" block with both its \"min\" and its \"max\" was found (or one of them is -1). "
     "Each must stand on one line with its value, for example \"max\" : 3",
     kCannotCompute},
    // an empty object, or a text that is no object, is no piece
    {{"{", "}"},
     "no \"damage\" block with both its \"min\" and its \"max\" was found (or one of them is -1). "
     "Each must stand on one line with its value, for example \"max\" : 3",
     kCannotCompute},
    {{"{", "\"angel\" : { \"name\" : \"Angel\" }", "}", "x"},
     "no \"damage\" block with both its \"min\" and its \"max\" was found (or one of them is -1). "
     "Each must stand on one line with its value, for example \"max\" : 3",
     kCannotCompute},
    // a text that is not one object is refused as it always was
    {{"{", "\"core:a\" : { \"aiValue\" : 1 }", "}", "x"},
     "no \"damage\" block with both its \"min\" and its \"max\" was found (or one of them is -1). "
     "Each must stand on one line with its value, for example \"max\" : 3",
     kCannotCompute},
};

TEST(MemberRun, RefusalsSayWhichCreatureAndWhy) {
  for (const RefusalCase& c : kRefusalCases) {
    CreatureText text = Lines(c.lines);
    const RunResult result = RunFileText(text, false);
    ASSERT_TRUE(result.refusal) << " input: " << Join(c.lines);
    EXPECT_EQ(result.refusal->reason, c.reason) << " input: " << Join(c.lines);
    EXPECT_EQ(result.refusal->kind, c.kind) << " input: " << Join(c.lines);
    // A refusal must leave the whole text alone. In the first case angelX could be computed, and
    // still its lines stay as they were and it is not listed among the creatures.
    EXPECT_EQ(TextLines(text), c.lines) << " input: " << Join(c.lines);
    EXPECT_TRUE(result.creatures.empty());
  }
}

TEST(MemberRun, AFileOfOneCreatureRunsAsItAlwaysDid) {
  // One member, another mod's creature, with every figure: processed, not a patch.
  const LineList lines = File({Member("core:angel", CreatureLines(), true)});
  CreatureText text = Lines(lines);
  const RunResult result = RunFileText(text, false);
  ASSERT_FALSE(result.refusal) << result.refusal->reason;
  // The list of creatures is for files of several; with one creature the changes stand in the
  // result itself.
  EXPECT_TRUE(result.creatures.empty());
  // The range is the whole file with its braces, so RunAlone puts a second pair round it and the
  // run has to find the same figures one level deeper.
  EXPECT_EQ(TextLines(text), RunAlone(lines, 1, lines.size(), false));
}

// The creature with its value lines replaced: pinned lines hold no comma, so a
// reader could not read them.
LineList WithValues(LineList creature, const std::string& fightValue, const std::string& aiValue) {
  // Indexes 12 and 13 are the fixture's two value lines. A comma after "fightValue" has to come
  // with the argument, as in "100,"; "aiValue" is the last member and needs none.
  creature[12] = "\t\"fightValue\" : " + fightValue;
  creature[13] = "\t\"aiValue\" : " + aiValue;
  return creature;
}

// The comment after the value is what pins it. The tests spell it "// keep", "// Keep: ..." and
// "//keep", and each spelling must hold the value.
const std::string kFightKept = "300 // keep";
const std::string kAiKept = "20000 // Keep: the AI must not buy it";

// A creature whose values are both kept, with a figure that cannot be read.
const LineList kBothKept =
    WithValues(CreatureWith("\"attack\"", "\t\"attack\" : \"strong\","), kFightKept, kAiKept);

// Each creature is run once with both values set to a free 100 and once as given. The free run
// supplies the expected lines and message; then the kept line and its part of the message are put
// back. In the last case the line has a pin but no value, so the message has no number to tell:
// "fightValue kept".
TEST(MemberRun, AKeptValueIsNeitherReadNorWritten) {
  struct Case {
    LineList creature;
    std::size_t keptLine;  // from 0
    const char* told;      // in place of what the line tells of the value unkept
  };
  const Case kCases[] = {
      {WithValues(Strong(), "100,", kAiKept), 13, "aiValue 20000 kept"},
      {WithValues(Strong(), kFightKept, "100"), 12, "fightValue 300 kept"},
      {WithValues(Strong(), "// keep", "100"), 12, "fightValue kept"},
  };
  for (const Case& c : kCases) {
    for (const bool balance : {false, true}) {
      SCOPED_TRACE(Join(c.creature) + (balance ? " balanced" : ""));
      // What the run writes and tells without the pin, but for the kept line.
      CreatureText free = Lines(WithValues(c.creature, "100,", "100"));
      const RunResult unpinned = RunFileText(free, balance);
      ASSERT_FALSE(unpinned.refusal);
      LineList expected = TextLines(free);
      expected[c.keptLine] = c.creature[c.keptLine];
      const bool ai = c.keptLine == 13;
      const std::string unkept =
          std::string(ai ? "aiValue" : "fightValue") + " 100 -> " +
          std::to_string((ai ? unpinned.changes.aiValue : unpinned.changes.fightValue)->after);
      std::string told = FormatChangeLine("x.json", unpinned);
      // The phrase must be found before it is replaced, since replace throws when its position is
      // npos.
      ASSERT_NE(told.find(unkept), std::string::npos) << told;
      told.replace(told.find(unkept), unkept.size(), c.told);

      CreatureText text = Lines(c.creature);
      const RunResult result = RunFileText(text, balance);
      ASSERT_FALSE(result.refusal) << result.refusal->reason;
      EXPECT_EQ(TextLines(text), expected);
      EXPECT_EQ(FormatRunLines("x.json", result), LineList{told});
    }
  }
}

TEST(MemberRun, AValueOutOfDateButKeptDoesNotCountAsAChange) {
  CreatureText once = Lines(CreatureLines());
  ASSERT_FALSE(RunFileText(once, false).refusal);
  LineList upToDate = TextLines(once);
  // "fightValue" is up to date from the run above, and this wrong "aiValue" is pinned. So there is
  // nothing to write, and the form that tells only changes gives no line at all.
  upToDate[13] = "\t\"aiValue\" : 1 //keep";
  CreatureText text = Lines(upToDate);
  const RunResult result = RunFileText(text, false);
  ASSERT_FALSE(result.refusal) << result.refusal->reason;
  EXPECT_FALSE(result.changes.textChanged);
  EXPECT_EQ(FormatRunLines("x.json", result, true), LineList{});
  EXPECT_EQ(TextLines(text), upToDate);
}

TEST(MemberRun, ACreatureThatKeepsBothValuesIsLeftAlone) {
  for (const bool balance : {false, true}) {
    CreatureText text = Lines(kBothKept);
    const RunResult result = RunFileText(text, balance);
    // With both values pinned no figure is needed, so the unreadable "attack" must not surface as
    // an error; the refusal says that there is nothing to compute.
    ASSERT_TRUE(result.refusal);
    EXPECT_EQ(result.refusal->kind, RefusalKind::kNothingToCompute);
    EXPECT_EQ(FormatRunLines("x.json", result),
              LineList{"x.json: both values are kept; nothing to compute"});
    EXPECT_EQ(TextLines(text), kBothKept);
  }
}

TEST(MemberRun, EachCreatureOfAFileKeepsItsOwnValues) {
  // angelX keeps both values and has a figure that cannot be read; angelY keeps
  // its "aiValue"; angelZ keeps nothing. Lines 2-16, 17-31 and 32-46.
  const LineList angelY = WithValues(Strong(), "100,", kAiKept);
  const LineList lines = File({Member("angelX", kBothKept), Member("angelY", angelY),
                               Member("angelZ", CreatureLines(), true)});
  for (const bool balance : {false, true}) {
    SCOPED_TRACE(balance ? "balanced" : "not balanced");
    CreatureText text = Lines(lines);
    const RunResult result = RunFileText(text, balance);
    ASSERT_FALSE(result.refusal) << result.refusal->reason;

    const LineList expected = EachAlone(lines, {{17, 31}, {32, 46}}, balance);
    EXPECT_EQ(TextLines(text), expected);
    EXPECT_EQ(expected[29], lines[29]);  // angelY's kept "aiValue"

    // Each creature is told as a file of its own would be.
    const auto alone = [balance](const LineList& creature) {
      const std::string file = "own.json";
      CreatureText own = Lines(creature);
      // Cuts off "own.json: ", the name and the two characters after it, so that the rest can
      // follow a creature's name.
      return FormatChangeLine(file, RunFileText(own, balance)).substr(file.size() + 2);
    };
    const LineList told = FormatRunLines("x.json", result);
    ASSERT_EQ(told.size(), 3u);
    // Among other creatures, one that keeps both values is told as kept and does not refuse the
    // file, unlike the same creature in a file of its own.
    EXPECT_EQ(told[0], "x.json: angelX: fightValue 300 kept, aiValue 20000 kept");
    EXPECT_EQ(told[1], "x.json: angelY: " + alone(angelY));
    EXPECT_EQ(told[2], "x.json: angelZ: " + alone(CreatureLines()));
    // --check tells only what would change.
    EXPECT_EQ(FormatRunLines("x.json", result, true), (LineList{told[1], told[2]}));
  }
}

TEST(MemberRun, AnErrorNamesTheLineOfTheFile) {
  LineList wrong = CreatureWith("\"attack\"", "\t\"attack\" :");
  wrong.insert(wrong.begin() + 4, "\t4,");
  const LineList lines = File({Member("angelX"), Member("angelY", wrong, true)});
  TempDir dir;
  const fs::path file = dir.Write("x.json", Join(lines));
  EXPECT_THROW_MESSAGE(RunCreatureFile(file, RunOptions{}), RangeError,
                       file.string() +
                           ", line 20: no value follows the colon of \"attack\"; the value must "
                           "stand on the same line as its key, for example \"attack\" : 3\nThe "
                           "line reads: \"attack\" :");
  EXPECT_EQ(ReadBytes(file), Join(lines));
}

TEST(MemberRun, TheFileIsBackedUpOnceAndSavedOnlyWhenEveryCreatureIsProcessed) {
  TempDir dir;
  const std::string good =
      Join(File({Member("angelX", Strong()), Member("angelY", CreatureLines(), true)}), "\r\n");
  const std::string refused =
      Join(File({Member("angelX", Strong()), Member("angelY", kNoAttack, true)}), "\r\n");
  const fs::path a = dir.Write("a.json", good);
  const fs::path b = dir.Write("b.json", refused);

  // With both options off the run computes but leaves the disk alone: the file keeps its bytes and
  // no backup appears. What it tells must still equal what the saving run tells.
  const RunResult dry = RunCreatureFile(a, RunOptions{false, false});
  EXPECT_EQ(ReadBytes(a), good);
  EXPECT_FALSE(fs::exists(BackupPath(a)));

  const RunResult done = RunCreatureFile(a, RunOptions{});
  ASSERT_FALSE(done.refusal);
  EXPECT_EQ(ReadBytes(BackupPath(a)), good);
  // The expected bytes are made in memory by parsing, running and joining, so this checks the
  // saving, not the figures.
  CreatureText expected = ParseCreatureText(good);
  RunFileText(expected, false);
  EXPECT_EQ(ReadBytes(a), JoinCreatureText(expected));
  // Makes sure that the run had something to change; otherwise the comparison above would also
  // hold for a file never written.
  EXPECT_NE(ReadBytes(a), good);
  EXPECT_EQ(FormatRunLines(a, dry), FormatRunLines(a, done));

  const RunResult no = RunCreatureFile(b, RunOptions{});
  ASSERT_TRUE(no.refusal);
  EXPECT_EQ(ReadBytes(b), refused);
  // The backup is there even though the run was refused, so its making does not depend on the
  // outcome.
  EXPECT_EQ(ReadBytes(BackupPath(b)), refused);
}

}  // namespace
}  // namespace quilvex
