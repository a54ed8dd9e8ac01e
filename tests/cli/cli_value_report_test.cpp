// --report and --format github through the command line, on a small mod laid
// out as a mod's repository is: the paths are relative to the mod's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CliPlace;
using test::CreatureLines;
using test::CreatureWith;
using test::Join;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

using LineList = std::vector<std::string>;

// A creature of level 2 and one of level 1 as members of one file: their
// "aiValue" lines are 30 and 15.
std::string TwoCreatures() {
  const LineList first = CreatureLines();
  const LineList second = CreatureWith("\"level\"", "\t\"level\" : 2,");
  LineList lines = {"{", "\t\"angelX\" : {"};
  lines.insert(lines.end(), first.begin() + 1, first.end() - 1);
  lines.push_back("\t},");
  lines.push_back("\t\"angelY\" : {");
  lines.insert(lines.end(), second.begin() + 1, second.end() - 1);
  lines.push_back("\t}");
  lines.push_back("}");
  return Join(lines);
}

// The CSV rows and the plain lines come out in this order, so a file added or moved here changes
// CsvOfMod, the row counts and the expected output of the annotations.
const LineList kModFiles = {"content/imp.json", "content/two.json", "content/patches.json",
                            "content/lacking.json"};

// A mod whose creatures are all out of date, with a file of patches and a
// creature that lacks its attack.
class ModFolder {
 public:
  // The folder has to exist before the files are written into it.
  ModFolder() {
    fs::create_directory(dir_.path() / "content");
    dir_.Write("content/imp.json", Join(CreatureLines()));
    dir_.Write("content/two.json", TwoCreatures());
    // Both keys name another mod before the colon, which makes this a file of patches: it gets a
    // row with no values, and no refusal.
    dir_.Write("content/patches.json",
               Join({"{", "\t\"core:goldDragon\" : { \"hitPoints\" : 275, \"aiValue\" : 8700 },",
                     "\t\"forge2k:pyro2k\" : { \"aiValue\" : 360 }", "}"}));
    // The attack line is replaced and not removed, so the file keeps its line count. Its refusal
    // makes a batch that runs to its end exit with 1, even when the values of the other creatures
    // are up to date.
    dir_.Write("content/lacking.json", Join(CreatureWith("\"attack\"", "\t\"speed\" : 4,")));
  }
  const fs::path& path() const { return dir_.path(); }

  // Runs the command line in the mod's folder on its files after options.
  test::CliResult Run(LineList options, std::vector<std::pair<std::string, std::string>> env = {
                                            {"GITHUB_STEP_SUMMARY", ""}}) const {
    // options is a copy, so the caller's list stays as it was. The files go last, so an option
    // that takes a value must bring it along.
    options.insert(options.end(), kModFiles.begin(), kModFiles.end());
    return RunCli(options, CliPlace{path().string(), std::move(env)});
  }

 private:
  TempDir dir_;
};

// The message as stderr and the annotations print it. The CSV doubles its quotes, which is why
// CsvOfMod spells it out again.
const char kLackingReason[] =
    "no \"attack\" figure was found (or it is -1). It must stand on one line with its value, for "
    "example \"attack\" : 3";

// A row without computed values leaves the six columns from level to ratio empty, which gives
// seven commas between the creature and the status.
const std::string kCsvHeader =
    "file,line,creature,level,fightValue,fightValue_computed,aiValue,aiValue_computed,ratio,status,"
    "notes\n";

// The status applies to the three computed creatures; the other two rows read the same in every
// mode. The ratio is stored by computed aiValue: 100 / 114 = 0.877, shown as 0.88. A note that
// holds a comma or a quote is put in quotes.
std::string CsvOfMod(const char* status) {
  const std::string s = status;
  return kCsvHeader + "content/imp.json,14,imp,1,100,123,100,114,0.88," + s + ",\n" +
         "content/two.json,15,angelX,1,100,123,100,114,0.88," + s + ",\n" +
         "content/two.json,30,angelY,2,100,123,100,114,0.88," + s + ",\n" +
         "content/patches.json,1,patches,,,,,,,nothing to compute,\"holds only changes to "
         "creatures of other mods (core:goldDragon, forge2k:pyro2k); nothing to compute\"\n" +
         "content/lacking.json,1,lacking,,,,,,,refused,\"no \"\"attack\"\" figure was found (or "
         "it is -1). It must stand on one line with its value, for example \"\"attack\"\" : 3\"\n";
}

TEST(CliValueReport, ACsvReportHasARowPerCreatureInEveryMode) {
  struct Case {
    LineList options;
    const char* status;
  };
  // The first two modes leave the creature files as they are and report what would change; --quiet
  // alone writes the values, so its rows say "changed".
  const Case cases[] = {
      {{"--dry-run"}, "would change"}, {{"--check"}, "would change"}, {{"--quiet"}, "changed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front());
    // Each mode needs a fresh mod, since a run that writes would leave the next one nothing to
    // change.
    const ModFolder mod;
    LineList options = c.options;
    options.insert(options.end(), {"--report", "values.csv"});
    const auto run = mod.Run(options);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ReadBytes(mod.path() / "values.csv"), CsvOfMod(c.status));
  }
  // Once the values are written, the report says so.
  const ModFolder mod;
  ASSERT_EQ(mod.Run({"--quiet"}).exitCode, 1);
  // Still 1 with the values written: content/lacking.json is refused again.
  ASSERT_EQ(mod.Run({"--check", "--report", "again.csv"}).exitCode, 1);
  const std::string again = ReadBytes(mod.path() / "again.csv");
  EXPECT_NE(again.find("content/two.json,30,angelY,2,123,123,114,114,1.00,up to date,\n"),
            std::string::npos)
      << again;
}

TEST(CliValueReport, MarkdownAndHtmlReportsCountAndTabulate) {
  const ModFolder mod;
  ASSERT_EQ(mod.Run({"--dry-run", "--report", "values.md"}).exitCode, 1);
  // The ending picks the format whatever its case: .HTML gives the same kind of page as .html.
  ASSERT_EQ(mod.Run({"--dry-run", "--report", "VALUES.HTML"}).exitCode, 1);
  const std::string md = ReadBytes(mod.path() / "values.md");
  // The summary is the first line. A ratio of 0.88 is near enough to 1 to be no outlier, hence the
  // 0.
  EXPECT_EQ(md.substr(0, md.find('\n')),
            "**Creature values:** 5 rows: 3 would change, 1 refused, 1 nothing to compute; 0 "
            "outliers");
  // The file cell starts from the folder the rows share, so content/ is dropped from two.json:30.
  EXPECT_NE(md.find("\n| angelY | 2 | 100 | 123 | 100 | 114 | 0.88 | would change |  | "
                    "two.json:30 |\n"),
            std::string::npos)
      << md;
  const std::string html = ReadBytes(mod.path() / "VALUES.HTML");
  // rfind with position 0 can match at the very start and nowhere else, so this tests what the
  // page begins with.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  std::size_t rows = 0;
  for (std::size_t at = html.find("<tr"); at != std::string::npos; at = html.find("<tr", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 1 + 5u);  // the header and a row per creature or file
  // Three creatures plotted, each with its computed and its stored value.
  std::size_t marks = 0;
  // The class is matched without its closing quote, so a mark that carries further classes counts
  // too. The patches and the refused file have no computed value and get no mark.
  for (std::size_t at = html.find("<g class=\"creature"); at != std::string::npos;
       at = html.find("<g class=\"creature", at + 1)) {
    ++marks;
  }
  EXPECT_EQ(marks, 3u);
  EXPECT_NE(html.find("<title>angelY: computed 114, stored 100</title>"), std::string::npos);
  // Nothing comes from elsewhere: the page's one script stands in it.
  for (const char* outside : {"<script ", "<link", "<img", "url(", "@import", "src="}) {
    // The "<script " in the list ends in a space: it finds a script tag with attributes and passes
    // over the page's plain one.
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  // The first "<script" and the last "<script>" are at the same position; a second script would
  // pull them apart.
  EXPECT_EQ(html.find("<script"), html.rfind("<script>"));
}

TEST(CliValueReport, AReportIsWrittenWholeEvenWhenTheBatchStops) {
  const ModFolder mod;
  test::WriteBytes(mod.path() / "content/bad.json", "{\n\t\"level\" : 1,\n\t\"attack\" : x,\n}\n");
  // The older report must be replaced as a whole: the exact comparison below fails if a byte of it
  // stays.
  test::WriteBytes(mod.path() / "values.csv", "an older report\n");
  const auto run = RunCli({"--dry-run", "--report", "values.csv", "content/imp.json",
                           "content/bad.json", "content/two.json", "content/lacking.json"},
                          CliPlace{mod.path().string(), {}});
  EXPECT_EQ(run.exitCode, 2);
  const std::string error =
      "content/bad.json, line 3: the value of \"attack\" must be a whole number, but it reads "
      "\"x\"\nThe line reads: \"attack\" : x,\n";
  EXPECT_EQ(run.err, error);
  // The file before the stop keeps its row, the one that stopped the batch is "not reached", and
  // the two behind it are counted in its note without rows. The line break in the error becomes a
  // space, so the row stays on one line.
  EXPECT_EQ(ReadBytes(mod.path() / "values.csv"),
            kCsvHeader + "content/imp.json,14,imp,1,100,123,100,114,0.88,would change,\n" +
                "content/bad.json,3,bad,,,,,,,not reached,\"the batch stopped here: "
                "content/bad.json, line 3: the value of \"\"attack\"\" must be a whole number, "
                "but it reads \"\"x\"\" The line reads: \"\"attack\"\" : x,; 2 files after it were "
                "not run\"\n");
  // Nothing but the report was left beside it.
  EXPECT_EQ(test::Entries(mod.path()), (std::set<std::string>{"content", "values.csv"}));
}

TEST(CliValueReport, AReportThatCannotBeWrittenStopsWithTwoAndLeavesNoFile) {
  const ModFolder mod;
  const auto run = mod.Run({"--dry-run", "--quiet", "--report", "gone/values.html"});
  // The failed report outweighs the refusal, which alone would give 1. The refusal is still told
  // first.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, std::string("Error working with content/lacking.json\n") + kLackingReason +
                         "\ngone/values.html: no file can be created in its folder gone (No such "
                         "file or directory); the file was left as it was\n");
  EXPECT_EQ(test::Entries(mod.path()), (std::set<std::string>{"content"}));
}

TEST(CliValueReport, UsageErrorsNameTheOption) {
  struct Case {
    LineList args;
    const char* error;
  };
  // In the first case --report must stand last: before a.json it would take that as its file name,
  // and .json is an accepted ending.
  const Case cases[] = {
      {{"a.json", "--report"}, "--report needs a file name"},
      {{"--report", "values.txt", "a.json"},
       "the report values.txt must end in .csv, .md, .html or .json"},
      {{"--report", "values", "a.json"}, "the report values must end in .csv, .md, .html or .json"},
      {{"a.json", "--format"}, "--format needs a format"},
      {{"--format", "xml", "a.json"}, "unknown format xml (--format knows github)"},
  };
  for (const Case& c : cases) {
    const auto run = RunCli(c.args);
    // 64 sets a wrong command line apart from the 1 and 2 of runs that got as far as the files.
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.err, std::string("quilvex-balancer-cli: ") + c.error + "\n" + cli::kUsageText);
    EXPECT_EQ(run.out, "");
  }
}

TEST(CliValueReport, GithubAnnotationsPointAtTheValueLinesAndFollowThePlainLines) {
  const ModFolder mod;
  // --check changes no file, so both runs see the same mod and their output can be compared.
  const auto plain = mod.Run({"--check"});
  const auto run = mod.Run({"--check", "--format", "github"});
  EXPECT_EQ(run.exitCode, plain.exitCode);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, plain.err);
  EXPECT_EQ(run.out,
            plain.out + "::error file=content/lacking.json,line=1,title=Refused::" +
                std::string(kLackingReason) +
                "\n"
                "::error file=content/imp.json,line=14,title=Out of date::fightValue 100 -> 123, "
                "aiValue 100 -> 114\n"
                "::error file=content/two.json,line=15,title=Out of date::angelX: fightValue 100 "
                "-> 123, aiValue 100 -> 114\n"
                "::error file=content/two.json,line=30,title=Out of date::angelY: fightValue 100 "
                "-> 123, aiValue 100 -> 114\n");
  // The literal text pins down the plain output, which the comparison above takes as given.
  EXPECT_EQ(plain.out,
            "content/imp.json: fightValue 100 -> 123, aiValue 100 -> 114\n"
            "content/two.json: angelX: fightValue 100 -> 123, aiValue 100 -> 114\n"
            "content/two.json: angelY: fightValue 100 -> 123, aiValue 100 -> 114\n"
            "content/patches.json: nothing to compute (patches core:goldDragon, forge2k:pyro2k)\n");
  // Up to date, the check passes with the same status as without the option.
  ASSERT_EQ(mod.Run({"--quiet"}).exitCode, 1);
  // With the values written one annotation is left, the refusal, and it keeps the exit code at 1.
  const auto again = mod.Run({"--check", "--format", "github"});
  EXPECT_EQ(again.exitCode, mod.Run({"--check"}).exitCode);
  EXPECT_EQ(again.out,
            "content/patches.json: nothing to compute (patches core:goldDragon, forge2k:pyro2k)\n"
            "::error file=content/lacking.json,line=1,title=Refused::" +
                std::string(kLackingReason) + "\n");
}

TEST(CliValueReport, TheStepSummaryGetsTheMarkdownReportAppended) {
  const ModFolder mod;
  const fs::path summary = mod.path() / "summary.md";
  test::WriteBytes(summary, "# Build\n");
  const auto run = mod.Run({"--check", "--format", "github", "--report", "values.md"},
                           {{"GITHUB_STEP_SUMMARY", summary.string()}});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // The text already there stays, a blank line sets the report off, and the rest is byte for byte
  // what --report wrote to values.md.
  EXPECT_EQ(ReadBytes(summary), "# Build\n\n" + ReadBytes(mod.path() / "values.md"));
  // Without --format github the summary is not touched.
  ASSERT_EQ(mod.Run({"--check"}, {{"GITHUB_STEP_SUMMARY", summary.string()}}).exitCode, 1);
  EXPECT_EQ(ReadBytes(summary), "# Build\n\n" + ReadBytes(mod.path() / "values.md"));
  // A summary that cannot be written is told, and fails the step.
  const auto lost = mod.Run({"--check", "--quiet", "--format", "github"},
                            {{"GITHUB_STEP_SUMMARY", mod.path().string()}});
  // The summary's path is a folder here, so nothing can be appended; that gives 2 where the
  // refusal alone would give 1.
  EXPECT_EQ(lost.exitCode, 2);
  EXPECT_EQ(lost.err, std::string("Error working with content/lacking.json\n") + kLackingReason +
                          "\nquilvex-balancer-cli: the report was not added to the step summary " +
                          mod.path().string() + ": it is not a regular file\n");
}

}  // namespace
}  // namespace quilvex
