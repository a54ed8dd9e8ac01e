// The rows of a report of a mod's values, built from run results made by hand,
// and what the CSV, the Markdown and GitHub's annotations make of them.
#include "report/report_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/github_format.h"
#include "report/report_formats.h"
#include "engine/member_run.h"
#include "engine/mod_files.h"
#include "text/creature_text.h"
#include "text/text_errors.h"

namespace quilvex::cli {
namespace {

namespace fs = std::filesystem;

ValueChange Value(std::optional<std::int32_t> before, std::int32_t after, std::size_t line) {
  ValueChange value{before, after, before.has_value()};
  value.line = before ? line : 0;
  return value;
}

// One creature as the run reports it: level 3 with an "advMapAmount" block.
ChangeReport Creature(std::optional<std::int32_t> fightValue, std::int32_t fightComputed,
                      std::optional<std::int32_t> aiValue, std::int32_t aiComputed) {
  // The value lines are 13 and 14, and a row takes the "aiValue" line when there is one. The tests
  // change single fields afterwards to reach their case.
  ChangeReport report;
  report.fightValue = Value(fightValue, fightComputed, 13);
  report.aiValue = Value(aiValue, aiComputed, 14);
  report.level = 3;
  report.hasAdvMapAmount = true;
  // An empty optional differs from every number, so a creature without a stored value counts as
  // changed here. A test that wants its text left alone has to set this to false itself.
  report.textChanged = fightValue != fightComputed || aiValue != aiComputed;
  return report;
}

// The path is fixed, so a row whose result names no creature is called imp, after the file. The
// count is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
ReportRow OnlyRow(const RunResult& result, RunKind kind = RunKind::kDryRun) {
  const std::vector<ReportRow> rows = RowsOfRun("mod/imp.json", result, kind);
  EXPECT_EQ(rows.size(), 1u);
  return rows.front();
}

TEST(ReportRows, APinnedValueIsKeptAndSaysSo) {
  RunResult result;
  result.changes = Creature(300, 300, std::nullopt, 520);
  // The false and true say not written but kept: 20000 stays in the file while 520 is what the
  // figures give. JsonReport names the same pair "kept".
  result.changes.aiValue = ValueChange{20000, 520, false, true};
  result.changes.aiValue->line = 14;
  result.changes.textChanged = false;  // the pinned line stays as it is
  const ReportRow row = OnlyRow(result);
  EXPECT_EQ(row.status, RowStatus::kKept);
  EXPECT_STREQ(StatusText(row.status), "kept");
  // A kept value is still measured against its figures: 20000 / 520 = 38.46, far over 3, so the
  // note about the kept value is followed by the flag.
  EXPECT_EQ(NotesText(row), "aiValue 20000 kept; aiValue far from its figures");
  EXPECT_EQ(row.line, 14u);
  // CsvReport({}) is the bare header, so cutting off its length leaves the rows. The tests below
  // do the same.
  EXPECT_EQ(CsvReport({row}).substr(CsvReport({}).size()),
            "mod/imp.json,14,imp,3,300,300,20000,520,38.46,kept,"
            "aiValue 20000 kept; aiValue far from its figures\n");
}

// A creature of a file of several that keeps both values is not read: it has
// no level and no block to flag.
TEST(ReportRows, ACreatureLeftAloneIsNotFlaggedForFiguresNeverRead) {
  RunResult result;
  CreatureChanges kept{"envoy", {}, 2};
  // For a creature that was not computed, before and after hold the same number, so its ratio is
  // 1.00 and nothing looks far off.
  kept.changes.fightValue = ValueChange{300, 300, false, true, 13};
  kept.changes.aiValue = ValueChange{20000, 20000, false, true, 14};
  result.creatures = {kept};
  const std::vector<ReportRow> rows = RowsOfRun("mod/two.json", result, RunKind::kDryRun);
  ASSERT_EQ(rows.size(), 1u);
  // The level column is empty, and the notes hold just the two kept values, without "no
  // advMapAmount" or a level outside its range.
  EXPECT_EQ(CsvReport(rows).substr(CsvReport({}).size()),
            "mod/two.json,14,envoy,,300,300,20000,20000,1.00,kept,"
            "fightValue 300 kept; aiValue 20000 kept\n");
  EXPECT_FALSE(IsOutlier(rows[0]));
}

// A kept line whose number cannot be read holds no value to compare.
TEST(ReportRows, AKeptLineWithoutANumberIsNoAiValueOfZero) {
  RunResult result;
  result.changes = Creature(100, 123, std::nullopt, 0);
  result.changes.aiValue = ValueChange{std::nullopt, 0, false, true, 14};
  const ReportRow row = OnlyRow(result);
  // Stored and computed aiValue and the ratio stay empty; a 0 in their place would raise the
  // "aiValue 0" flag. The status comes from the fightValue, 100 -> 123.
  EXPECT_EQ(CsvReport({row}).substr(CsvReport({}).size()),
            "mod/imp.json,14,imp,3,100,123,,,,would change,aiValue kept\n");
  EXPECT_FALSE(IsOutlier(row));
}

TEST(ReportRows, TheStatusTellsWhatTheRunDidToTheCreature) {
  struct Case {
    ChangeReport changes;
    RunKind kind;
    const char* status;
  };
  // The kind of run matters just where the text changes: the same change is "would change" in a
  // dry run and "changed" in a writing one, while equal values are "up to date" in both.
  const Case cases[] = {
      {Creature(300, 300, 320, 320), RunKind::kDryRun, "up to date"},
      {Creature(300, 300, 320, 320), RunKind::kWrite, "up to date"},
      {Creature(300, 522, 320, 520), RunKind::kDryRun, "would change"},
      {Creature(300, 522, 320, 520), RunKind::kWrite, "changed"},
  };
  for (const Case& c : cases) {
    RunResult result;
    result.changes = c.changes;
    EXPECT_STREQ(StatusText(OnlyRow(result, c.kind).status), c.status);
  }
  // A Refusal made from a reason alone counts as refused; the second one below has to name its
  // kind to become "nothing to compute".
  RunResult refused;
  refused.refusal = Refusal{"no \"attack\" figure was found"};
  EXPECT_STREQ(StatusText(OnlyRow(refused).status), "refused");
  RunResult patches;
  patches.refusal = Refusal{
      "holds only changes to creatures of other mods (core:imp); nothing to "
      "compute",
      RefusalKind::kNothingToCompute, "core:imp"};
  EXPECT_STREQ(StatusText(OnlyRow(patches).status), "nothing to compute");
}

TEST(ReportRows, RatioAndFlagsFollowTheStoredAndComputedValues) {
  struct Case {
    std::optional<std::int32_t> stored;
    std::int32_t computed;
    std::int32_t level;
    bool advMapAmount;
    const char* ratio;  // "" for none
    const char* flags;
  };
  // Far off means over three times either way, tested on the exact numbers and not on the rounded
  // ratio. With 142 computed, 3 * 142 = 426 is still fine and 427 is not; downwards 48 * 3 = 144
  // reaches 142 and 47 * 3 = 141 does not. A computed 0 allows no ratio, so that row gets the
  // "aiValue 0" flag alone, whereas a stored 0 gets both. Without a stored value there is neither
  // ratio nor flag.
  const Case cases[] = {
      {4260, 142, 2, true, "30.00", "aiValue far from its figures"},
      {426, 142, 2, true, "3.00", ""},  // exactly 3 is not above 3
      {427, 142, 2, true, "3.01", "aiValue far from its figures"},
      {47, 142, 2, true, "0.33", "aiValue far from its figures"},  // 47 * 3 < 142
      {48, 142, 2, true, "0.34", ""},
      {1, 200, 2, true, "0.01", "aiValue far from its figures"},  // 0.005 rounds up
      {0, 142, 2, true, "0.00", "aiValue far from its figures; aiValue 0"},
      {142, 0, 2, true, "", "aiValue 0"},
      {std::nullopt, 142, 2, true, "", ""},
      {142, 142, 0, false, "1.00", "no advMapAmount; level outside 1-7"},
      {142, 142, 8, true, "1.00", "level outside 1-7"},
  };
  for (const Case& c : cases) {
    // -1 stands for no stored value in the trace.
    SCOPED_TRACE(std::to_string(c.stored.value_or(-1)) + " / " + std::to_string(c.computed));
    RunResult result;
    // The fightValue is equal on both sides, so the flags come from the aiValue, the level and the
    // block alone.
    result.changes = Creature(100, 100, c.stored, c.computed);
    result.changes.level = c.level;
    result.changes.hasAdvMapAmount = c.advMapAmount;
    const ReportRow row = OnlyRow(result);
    EXPECT_EQ(RatioText(row).value_or(""), c.ratio);
    EXPECT_EQ(NotesText(row), c.flags);
    // In this table each note is a flag, so any note makes an outlier. Notes on kept values do
    // not, as the tests above show.
    EXPECT_EQ(IsOutlier(row), std::string(c.flags) != "");
  }
}

TEST(ReportRows, CreaturesOfAFileGetARowEachAndTheFilesWarningsGoLast) {
  RunResult result;
  // This is the change of the file as a whole. Each row goes by its own creature, so the second
  // one is still "up to date".
  result.changes.textChanged = true;
  result.changes.warnings = {"the file has 2 hard links"};
  CreatureChanges a{"angel,X", Creature(300, 522, 320, 520), 2};
  // The row's line is this 15, from the value line, and not the 2 the creature was made with.
  a.changes.aiValue->line = 15;
  a.changes.fightValue->line = 14;
  CreatureChanges b{"say \"hi\"", Creature(300, 300, 320, 320), 30};
  // This takes the "aiValue" line away after Creature has compared 320 with 320, so textChanged
  // stays false and the row is up to date, with 320 as its computed value and nothing stored.
  b.changes.aiValue->line = 0;
  b.changes.aiValue->before.reset();
  b.changes.warnings = {"no \"aiValue\" line: the value was computed but not written"};
  result.creatures = {a, b};
  const std::vector<ReportRow> rows = RowsOfRun("mod/two.json", result, RunKind::kDryRun);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].changes, "angel,X: fightValue 300 -> 522, aiValue 320 -> 520");
  EXPECT_EQ(rows[0].changedLine, 15u);
  EXPECT_EQ(rows[1].line, 13u);  // its "fightValue" line, having no "aiValue" line
  // The comma in the first name and the quotes in the second both force a quoted field. 320 / 520
  // = 0.615 is shown as 0.62. The second row's own warning comes before the one about the file.
  EXPECT_EQ(CsvReport(rows),
            "file,line,creature,level,fightValue,fightValue_computed,aiValue,aiValue_computed,"
            "ratio,status,notes\n"
            "mod/two.json,15,\"angel,X\",3,300,522,320,520,0.62,would change,\n"
            "mod/two.json,13,\"say \"\"hi\"\"\",3,300,300,,320,,up to date,"
            "\"no \"\"aiValue\"\" line: the value was computed but not written; the file has 2 "
            "hard links\"\n");
}

TEST(ReportRows, EachComputedCreatureCarriesItsRunsBreakdownAndNoOtherRowDoes) {
  // Three creatures of one file, the second keeping both its values.
  CreatureText text = ParseCreatureText(
      "{\n"
      "\"imp\" : {\n\"level\" : 1,\n\"hitPoints\" : 4,\n\"attack\" : 2,\n\"defense\" : 3,\n"
      "\"damage\" : { \"min\" : 1, \"max\" : 2 },\n\"fightValue\" : 1,\n\"aiValue\" : 1\n},\n"
      "\"pinned\" : {\n\"level\" : 1,\n\"hitPoints\" : 4,\n\"attack\" : 2,\n\"defense\" : 3,\n"
      "\"damage\" : { \"min\" : 1, \"max\" : 2 },\n\"fightValue\" : 5, // keep\n"
      "\"aiValue\" : 6 // keep\n},\n"
      "\"ogre\" : {\n\"level\" : 4,\n\"hitPoints\" : 40,\n\"attack\" : 12,\n\"defense\" : 9,\n"
      "\"damage\" : { \"min\" : 6, \"max\" : 12 },\n\"fightValue\" : 1,\n\"aiValue\" : 1\n}\n"
      "}\n");
  // A real run instead of a result made by hand, since the breakdown is the engine's work.
  const RunResult result = RunFileText(text, false);
  // The reason is read just when the check fails, and then there is a refusal to read it from.
  ASSERT_FALSE(result.refusal) << result.refusal->reason;
  ASSERT_EQ(result.creatures.size(), 3u);
  const std::vector<ReportRow> rows = RowsOfRun("mod/three.json", result, RunKind::kDryRun);
  ASSERT_EQ(rows.size(), 3u);
  // The run's own breakdown, not a copy of it.
  EXPECT_EQ(rows[0].breakdown, result.creatures[0].changes.breakdown);
  // With both values kept nothing was computed for this creature, so there is nothing to break
  // down.
  EXPECT_EQ(rows[1].breakdown, nullptr);
  EXPECT_EQ(rows[2].breakdown, result.creatures[2].changes.breakdown);
  ASSERT_NE(rows[2].breakdown, nullptr);
  EXPECT_EQ(rows[2].breakdown->figures.front().value, 4);  // ogre's level
  // The breakdown holds the value before it is cut to a whole number; cut, it must be the number
  // in the row, or the two would tell different stories.
  EXPECT_EQ(static_cast<std::int32_t>(rows[2].breakdown->fightAfterSpeed), *rows[2].fightValueComputed);

  RunResult refused;
  refused.refusal = Refusal{"no \"attack\" figure was found"};
  refused.changes.breakdown = std::make_shared<Breakdown>();  // never shown for a refusal
  EXPECT_EQ(OnlyRow(refused).breakdown, nullptr);
  EXPECT_EQ(StoppedRow("mod/imp.json", std::runtime_error("stop"), 0).breakdown, nullptr);
}

TEST(ReportRows, JsonHoldsTheColumnsAsNumbersAndStringsAndAModdersBytesAsUtf8) {
  RunResult result;
  result.refusal = Refusal{"\"imp2\": no \"attack\" figure was found"};
  result.refusal->line = 40;
  // 0xFF can start no UTF-8 sequence, so the JSON has U+FFFD (EF BF BD) in its place, while the
  // two bytes after it pass through unchanged.
  result.refusal->creature = "imp \"2\"\xFF\xC3\xA9";  // a stray byte, then a well-formed é
  const ReportRow refused = OnlyRow(result);
  RunResult kept;
  kept.changes = Creature(300, 300, std::nullopt, 520);
  kept.changes.aiValue = ValueChange{20000, 520, false, true};
  kept.changes.aiValue->line = 14;
  kept.changes.textChanged = false;
  // What the CSV leaves empty is null here, the ratio is a number and not a string, and quotes
  // inside strings get a backslash. valueLines lists a value line with its fate, "written" or
  // "kept"; a refused creature has none. Both breakdowns are null: one row was refused, and the
  // other was made by hand without one.
  EXPECT_EQ(JsonReport({refused, OnlyRow(kept)}),
            "{\"version\":1,\"creatures\":["
            "{\"file\":\"mod/imp.json\",\"line\":40,\"creature\":\"imp \\\"2\\\"\xEF\xBF\xBD\xC3\xA9\","
            "\"level\":null,\"fightValue\":null,\"fightValue_computed\":null,\"aiValue\":null,"
            "\"aiValue_computed\":null,\"ratio\":null,\"status\":\"refused\","
            "\"notes\":\"\\\"imp2\\\": no \\\"attack\\\" figure was found\","
            "\"valueLines\":[],\"breakdown\":null},"
            "{\"file\":\"mod/imp.json\",\"line\":14,\"creature\":\"imp\",\"level\":3,"
            "\"fightValue\":300,\"fightValue_computed\":300,\"aiValue\":20000,"
            "\"aiValue_computed\":520,\"ratio\":38.46,\"status\":\"kept\","
            "\"notes\":\"aiValue 20000 kept; aiValue far from its figures\","
            "\"valueLines\":[{\"value\":\"fightValue\",\"fate\":\"written\",\"number\":300,"
            "\"line\":13},{\"value\":\"aiValue\",\"fate\":\"kept\",\"number\":20000,\"line\":14}],"
            "\"breakdown\":null}]}\n");
}

TEST(ReportRows, ARefusedFileNamesItsCreatureAndItsLine) {
  RunResult result;
  result.refusal = Refusal{"\"imp2\": no \"attack\" figure was found"};
  result.refusal->line = 40;
  // The creature named by the refusal takes the place of the name from the file, imp.
  result.refusal->creature = "imp2";
  const ReportRow row = OnlyRow(result);
  // A field that begins with a quote opens with three: one that opens the field and the doubled
  // one of the text.
  EXPECT_EQ(CsvReport({row}).substr(CsvReport({}).size()),
            "mod/imp.json,40,imp2,,,,,,,refused,\"\"\"imp2\"\": no \"\"attack\"\" figure was "
            "found\"\n");
  // The two flags stand for --check and --quiet. A refusal is an error even without --check.
  EXPECT_EQ(Annotations(row, false, false),
            std::vector<std::string>{"::error file=mod/imp.json,line=40,title=Refused::\"imp2\": "
                                     "no \"attack\" figure was found"});
}

TEST(ReportRows, TheFileABatchStoppedOnIsTheLastRowAndSaysWhere) {
  ConversionError error("the value of \"attack\" must be a whole number",
                        ErrorPlace{7, "\"attack\" : x,", "\"attack\"", ""});
  // The path is set after the error is made and becomes part of what(), which is read further
  // down.
  error.SetPath("mod/bad.json");
  const ReportRow row = StoppedRow("mod/bad.json", error, 2);
  EXPECT_EQ(row.line, 7u);
  EXPECT_STREQ(StatusText(row.status), "not reached");
  std::string message = error.what();
  ASSERT_NE(message.find('\n'), std::string::npos);
  // The error puts the offending line on a second line. A row has to stay on one, so the break
  // becomes a space; the test makes the same change to compare.
  message[message.find('\n')] = ' ';
  EXPECT_EQ(NotesText(row),
            "the batch stopped here: " + message + "; 2 files after it were not run");
  // The annotation leaves out the count of files that were not run, and --quiet does not silence
  // it.
  EXPECT_EQ(Annotations(row, true, true),
            std::vector<std::string>{
                "::error file=mod/bad.json,line=7,title=Batch stopped::the batch stopped here: " +
                message});
}

TEST(ReportRows, AModJsonThatStopsTheBatchIsTheRowsFileAtItsLine) {
  const ModError error("Mod/Mods/sub/mod.json", 2, 23,
                       "entry 2 of \"creatures\" must be a file name in double quotes, but it is "
                       "a number",
                       "\"creatures\" : [ \"a\", 3 ]");
  // One family with the errors of a creature text: caught as one, it names
  // the same place.
  const TextError& asText = error;
  EXPECT_EQ(asText.path(), fs::path("Mod/Mods/sub/mod.json"));
  EXPECT_EQ(asText.place().line, 2u);
  EXPECT_EQ(asText.place().column, 23u);
  // The batch was given the folder "Mod", but the row takes its file from the error, and its
  // creature is named after mod.json.
  const ReportRow row = StoppedRow("Mod", error, 0);
  EXPECT_EQ(row.file, "Mod/Mods/sub/mod.json");
  EXPECT_EQ(row.creature, "mod");
  EXPECT_EQ(Annotations(row, true, true),
            std::vector<std::string>{
                "::error file=Mod/Mods/sub/mod.json,line=2,title=Batch stopped::the batch "
                "stopped here: Mod/Mods/sub/mod.json, line 2, column 23: entry 2 of "
                "\"creatures\" must be a file name in double quotes, but it is a number The line "
                "reads: \"creatures\" : [ \"a\", 3 ]"});
}

TEST(ReportRows, GithubEscapesItsMessagesAndProperties) {
  // The percent sign is escaped as well, or a "%0A" in a modder's text would be read as a line
  // break. Each sign is escaped once: the %0D and %0A put in for the line break are not turned
  // into %250D and %250A.
  EXPECT_EQ(EscapedData("50% of a:b,c\r\nnext"), "50%25 of a:b,c%0D%0Anext");
  // In a property a colon and a comma would end the value, so they are escaped too; the message
  // above keeps them.
  EXPECT_EQ(EscapedProperty("50% of a:b,c\r\nnext"), "50%25 of a%3Ab%2Cc%0D%0Anext");

  RunResult result;
  result.changes = Creature(300, 522, 320, 320);
  result.changes.warnings = {"the damage minimum 5 is above the maximum 3: swapped\nby VCMI"};
  ReportRow row = RowsOfRun("mods/a,b:c.json", result, RunKind::kDryRun).front();
  // The error points at the line that changes, 13 for the fightValue, though the row's own line is
  // 14, where the warning goes. The line break in the warning is escaped in both.
  const std::vector<std::string> expected = {
      "::error file=mods/a%2Cb%3Ac.json,line=13,title=Out of date::fightValue 300 -> 522, "
      "aiValue 320 (unchanged); warning: the damage minimum 5 is above the maximum 3: swapped%0Aby "
      "VCMI",
      "::warning file=mods/a%2Cb%3Ac.json,line=14,title=Warning::the damage minimum 5 is above "
      "the maximum 3: swapped%0Aby VCMI"};
  EXPECT_EQ(Annotations(row, true, false), expected);
  // Without --check a creature out of date is no error; --quiet drops the warnings.
  EXPECT_EQ(Annotations(row, false, false), std::vector<std::string>{expected[1]});
  EXPECT_EQ(Annotations(row, true, true), std::vector<std::string>{expected[0]});
}

TEST(ReportRows, AnAbsolutePathIsAnnotatedRelativeToTheWorkingFolder) {
  RunResult result;
  result.refusal = Refusal{"no \"attack\" figure was found"};
  // Built from the current folder, so the test holds wherever it is run.
  const fs::path path = fs::current_path() / "content" / "imp.json";
  const ReportRow row = RowsOfRun(path, result, RunKind::kDryRun).front();
  // An annotation needs the path from the working folder to find the file, while row.file keeps
  // the path as it was given.
  EXPECT_EQ(row.annotatedPath, "content/imp.json");
  EXPECT_EQ(row.file, path.string());
}

TEST(ReportRows, MarkdownCountsThenTabulatesWithItsMarkupEscaped) {
  RunResult result;
  result.changes = Creature(300, 522, 4260, 142);
  std::vector<ReportRow> rows = RowsOfRun("mod/a_b|c.json", result, RunKind::kDryRun);
  RunResult refused;
  refused.refusal = Refusal{"no \"attack\" figure was found"};
  const std::vector<ReportRow> more = RowsOfRun("mod/<x>.json", refused, RunKind::kDryRun);
  rows.insert(rows.end(), more.begin(), more.end());
  EXPECT_EQ(MarkdownReport(rows),
            "**Creature values:** 2 rows: 1 would change, 1 refused; 1 outlier (aiValue far "
            "from its figures: 1)\n\n"
            "factor: stored aiValue / computed aiValue; far off: over three times either way; "
            "files in mod/\n\n"
            "| creature | level | fightValue stored | fightValue computed | aiValue stored | "
            "aiValue computed | factor | status | notes | file |\n"
            "|---|--:|--:|--:|--:|--:|--:|---|---|---|\n"
            "| **a\\_b\\|c** | 3 | 300 | 522 | 4260 | 142 | **30.00, far off** | would change | "
            "aiValue far from its figures | a\\_b\\|c.json:14 |\n"
            "| \\<x\\> |  |  |  |  |  |  | refused | no \"attack\" figure was found | "
            "\\<x\\>.json:1 |\n");
}

// The file column: from the rows' common folder, a long path keeps its last
// folders that fit (48 bytes at most) and the file's name whole.
TEST(ReportRows, MarkdownShowsEachFileFromTheCommonFolderShortenedToFit) {
  struct Case {
    const char* file;
    const char* cell;
  };
  // The shared folder mods/big/ is cut from each path. In the third, the ellipsis and what follows
  // make 47 bytes, and "/Commanders" would add 11 more, over the 48. The name in the fourth is
  // longer than 48 bytes by itself, so its folder gives way and the name stays whole.
  const Case kCases[] = {
      {"mods/big/a.json", "a.json:1"},
      {"mods/big/config/creatures/b.json", "config/creatures/b.json:1"},
      {"mods/big/Mods/Commanders/Content/config/commanders/astralSpirit.json",
       "\xE2\x80\xA6/Content/config/commanders/astralSpirit.json:1"},
      {"mods/big/x/averyveryveryveryveryveryveryveryverylongcreaturename.json",
       "\xE2\x80\xA6/averyveryveryveryveryveryveryveryverylongcreaturename.json:1"},
  };
  std::vector<ReportRow> rows;
  for (const Case& c : kCases) {
    RunResult refused;
    refused.refusal = Refusal{"no \"attack\" figure was found"};
    rows.push_back(OnlyRow(refused));
    // The rows start out as mod/imp.json; the file is replaced afterwards, so the report has to
    // work out folder and cell from this field.
    rows.back().file = c.file;
  }
  const std::string md = MarkdownReport(rows);
  EXPECT_NE(md.find("; files in mods/big/\n"), std::string::npos) << md;
  for (const Case& c : kCases) {
    // The cell is matched up to the end of its row, since the file is the last column.
    EXPECT_NE(md.find(std::string(" | ") + c.cell + " |\n"), std::string::npos)
        << " file: " << c.file << "\n" << md;
  }
  // The full path stays in the CSV and the JSON.
  EXPECT_NE(CsvReport(rows).find(kCases[2].file), std::string::npos);
  EXPECT_NE(JsonReport(rows).find(kCases[2].file), std::string::npos);
}

// However many creatures, the Markdown stays under 1 MiB: whole rows, then a
// line that says how many are left out.
TEST(ReportRows, MarkdownOfAHugeModStaysUnderOneMebibyteAndSaysWhatIsLeftOut) {
  RunResult result;
  result.changes = Creature(300, 522, 320, 520);
  const ReportRow row = OnlyRow(result);
  // One row takes 75 bytes, so 20000 of them make 1,500,000, well over the 1,048,576 of a
  // mebibyte: the report has to leave some out.
  const std::vector<ReportRow> rows(20000, row);
  const std::string md = MarkdownReport(rows);
  EXPECT_LT(md.size(), kMarkdownMost);
  const std::string rowLine = "| imp | 3 | 300 | 522 | 320 | 520 | 0.62 | would change |  | imp.json:14 |\n";
  const std::size_t head = md.find(rowLine);
  ASSERT_NE(head, std::string::npos) << md.substr(0, 1000);
  // The rows are all alike and follow each other, so the distance from the first to the last,
  // divided by the length of one, gives their number less one.
  const std::size_t shown = (md.rfind(rowLine) - head) / rowLine.size() + 1;
  EXPECT_GT(shown, 10000u);
  // Right after the counted rows comes the closing line, which shows that no row was cut in half
  // and that shown and left out add up to 20000.
  EXPECT_EQ(md.substr(head + shown * rowLine.size()),
            "\n*" + std::to_string(rows.size() - shown) +
                " more rows are left out here: the Markdown report stays under 1 MiB, the most "
                "GitHub takes of a step's summary. --report FILE.csv writes them all.*\n");
}

// An aiValue near the 32-bit limit takes the axis up to 10^10: its ticks stand
// where their values do, the top one on the plot's top edge (y 56), its label
// just below.
TEST(ReportPlot, TicksBeyondTheLargestStoredNumberStandAtTheirValues) {
  RunResult result;
  // 2000000000 still fits in 32 bits, but the next power of ten above it, the top of the axis,
  // does not: a tick held in 32 bits would land in the wrong place. The computed 114 sets the
  // lower end at 100.
  result.changes = Creature(300, 300, 2000000000, 114);
  const std::string svg = SvgPlot(RowsOfRun("mod/imp.json", result, RunKind::kDryRun));
  // The label is right-aligned at x 71, left of the plot, which begins at x 80; its y is the
  // tick's 56 plus 4.
  EXPECT_NE(svg.find("<text x=\"71.0\" y=\"60.0\" text-anchor=\"end\">10000000000</text>"),
            std::string::npos)
      << svg;
  // 5 * 10^9 on the axis from 100 to 10^10: 56 + 448 * (1 - (log10(5e9) - 2) / 8).
  EXPECT_NE(svg.find("<line x1=\"80.0\" y1=\"72.9\" x2=\"1180.0\" y2=\"72.9\""),
            std::string::npos)
      << svg;
}

}  // namespace
}  // namespace quilvex::cli
