// What a run records for a report of a mod's values: each creature's level,
// whether it has an "advMapAmount" block, and the lines that hold its values and
// its key, in the numbering of the whole file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/member_run.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/text_lines.h"

namespace quilvex {
namespace {

using test::CreatureLines;
using test::CreatureWith;
using test::Lines;
using LineList = std::vector<std::string>;

// The line (from 1) of the n-th line (from 0) of lines that holds needle.
std::size_t LineOf(const LineList& lines, const std::string& needle, int n = 0) {
  // Because && stops at the first false side, n drops only on lines that hold needle. With n = 1
  // the first match compares 1 and leaves 0, so the second match is the one returned.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(needle) != std::string::npos && n-- == 0) return i + 1;
  }
  // Lines count from 1, so 0 can stand for no such line, just as the run's own line of 0 does for
  // a value that has none.
  return 0;
}

// Works on a copy, so the caller's list stays whole. The needle must occur: a LineOf of 0 would
// put the erase before begin().
LineList WithoutLine(LineList lines, const std::string& needle) {
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(LineOf(lines, needle) - 1));
  return lines;
}

// Two creatures as members "a" and "b" of one file; b holds level 3.
LineList TwoCreatures(const LineList& b) {
  LineList lines = {"{", "\t\"a\" : {"};
  const LineList a = CreatureLines();
  for (std::size_t i = 1; i + 1 < a.size(); ++i) lines.push_back("\t" + a[i]);
  lines.push_back("\t},");
  lines.push_back("\t\"b\" : {");
  for (std::size_t i = 1; i + 1 < b.size(); ++i) lines.push_back("\t" + b[i]);
  lines.push_back("\t}");
  lines.push_back("}");
  return lines;
}

TEST(ReportFacts, OneCreatureGetsItsLevelItsBlockAndItsValueLines) {
  const LineList lines = CreatureWith("\"level\"", "\t\"level\" : 6,");
  CreatureText text = Lines(lines);
  const RunResult result = RunFileText(text, false);
  ASSERT_FALSE(result.refusal);
  EXPECT_EQ(result.changes.level, 6);
  EXPECT_TRUE(result.changes.hasAdvMapAmount);
  EXPECT_EQ(result.changes.fightValue->line, LineOf(lines, "\"fightValue\""));
  EXPECT_EQ(result.changes.aiValue->line, LineOf(lines, "\"aiValue\""));
  // The fixed number checks LineOf as well: a count wrong in the same way on both sides would pass
  // the comparison above.
  EXPECT_EQ(result.changes.aiValue->line, 14u);
  EXPECT_FALSE(result.changes.aiValue->kept);
}

TEST(ReportFacts, AMissingLineIsLineZeroAndAMissingBlockIsTold) {
  // The expected lines are looked up in the shortened list, so they allow for the lines taken out.
  const LineList lines = WithoutLine(WithoutLine(CreatureLines(), "advMapAmount"), "aiValue");
  CreatureText text = Lines(lines);
  const RunResult result = RunFileText(text, false);
  ASSERT_FALSE(result.refusal);
  EXPECT_FALSE(result.changes.hasAdvMapAmount);
  // The value is still recorded without a line to hold it; only its line is 0.
  EXPECT_EQ(result.changes.aiValue->line, 0u);
  EXPECT_EQ(result.changes.fightValue->line, LineOf(lines, "\"fightValue\""));
}

TEST(ReportFacts, CreaturesOfAFileCountTheFilesLines) {
  const LineList lines = TwoCreatures(CreatureWith("\"level\"", "\t\"level\" : 3,"));
  CreatureText text = Lines(lines);
  const RunResult result = RunFileText(text, false);
  ASSERT_FALSE(result.refusal);
  ASSERT_EQ(result.creatures.size(), 2u);
  for (int n = 0; n < 2; ++n) {
    const CreatureChanges& creature = result.creatures[static_cast<std::size_t>(n)];
    SCOPED_TRACE(creature.name);
    EXPECT_EQ(creature.firstLine, LineOf(lines, "\"" + creature.name + "\" : {"));
    // n picks both the creature and the n-th matching line, which works because the results come
    // in file order and each creature has one such line.
    EXPECT_EQ(creature.changes.aiValue->line, LineOf(lines, "\"aiValue\"", n));
    EXPECT_EQ(creature.changes.fightValue->line, LineOf(lines, "\"fightValue\"", n));
    EXPECT_TRUE(creature.changes.hasAdvMapAmount);
  }
  EXPECT_EQ(result.creatures[0].changes.level, 1);
  EXPECT_EQ(result.creatures[1].changes.level, 3);
}

TEST(ReportFacts, ACreatureOfAFileThatKeepsBothValuesCountsTheFilesLines) {
  LineList b = CreatureLines();
  b[12] = "\t\"fightValue\" : 300, // keep";
  b[13] = "\t\"aiValue\" : 20000 // keep";
  const LineList lines = TwoCreatures(b);
  CreatureText text = Lines(lines);
  const RunResult result = RunFileText(text, false);
  ASSERT_FALSE(result.refusal);
  ASSERT_EQ(result.creatures.size(), 2u);
  const CreatureChanges& kept = result.creatures[1];
  EXPECT_EQ(kept.name, "b");
  EXPECT_EQ(kept.firstLine, LineOf(lines, "\"b\" : {"));
  // Stops here if either is missing, since the checks below dereference both.
  ASSERT_TRUE(kept.changes.aiValue && kept.changes.fightValue);
  EXPECT_TRUE(kept.changes.aiValue->kept);
  EXPECT_EQ(kept.changes.aiValue->line, LineOf(lines, "\"aiValue\"", 1));
  EXPECT_EQ(kept.changes.fightValue->line, LineOf(lines, "\"fightValue\"", 1));
}

TEST(ReportFacts, ARefusedCreatureOfAFileIsNamedWithItsKeyLine) {
  // Only b lacks its attack, so the refusal has to name the second member and count its key line
  // from the top of the file, past all of a.
  const LineList lines = TwoCreatures(WithoutLine(CreatureLines(), "\"attack\""));
  CreatureText text = Lines(lines);
  const RunResult result = RunFileText(text, false);
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->creature, "b");
  EXPECT_EQ(result.refusal->line, LineOf(lines, "\"b\" : {"));
}

TEST(ReportFacts, ARefusalForSharedLinesNamesTheFirstHitPointsLine) {
  LineList lines = TwoCreatures(CreatureLines());
  const std::size_t close = LineOf(lines, "\"b\" : {") - 1;  // a's closing brace
  lines[close - 1] = "\t}, \"b\" : {";
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(close));
  CreatureText text = Lines(lines);
  const RunResult result = RunFileText(text, false);
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->kind, RefusalKind::kSeveralCreatures);
  // The refusal's line points at the first creature's hit points, while the shared line appears
  // only in the reason's text.
  EXPECT_EQ(result.refusal->line, LineOf(lines, "\"hitPoints\""));
  EXPECT_NE(result.refusal->reason.find("share line " + std::to_string(close)), std::string::npos)
      << result.refusal->reason;
}

}  // namespace
}  // namespace quilvex
