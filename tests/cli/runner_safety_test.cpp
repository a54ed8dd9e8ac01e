// What the modder's text may do to whoever reads the output: GitHub's runner,
// which takes command lines from stdout and stderr, a spreadsheet, which runs
// formulas from CSV cells, and the step summary, which GitHub drops whole over
// 1 MiB. And a report named like a creature file, which would replace it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "report/report_formats.h"
#include "cli/runner_text.h"
#include "cli/step_summary.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/small_file_system.h"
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

TEST(RunnerText, NoLineOfItReadsAsACommand) {
  struct Case {
    const char* text;
    const char* safe;
  };
  const Case cases[] = {
      // the tool's own text and single colons stay as they are
      {"content/imp.json: fightValue 100 -> 123", "content/imp.json: fightValue 100 -> 123"},
      {"core:goldDragon", "core:goldDragon"},
      {"# a heading ##", "# a heading ##"},
      // a command where a line begins, after white space, or anywhere
      {"::error::forged", ":\\x3Aerror:\\x3Aforged"},
      {" \t::warning::x", " \t:\\x3Awarning:\\x3Ax"},
      {"\xc2\xa0::add-mask::x", "\xc2\xa0:\\x3Aadd-mask:\\x3Ax"},
      {"a\n::error::b", "a\n:\\x3Aerror:\\x3Ab"},
      {":::", ":\\x3A:"},
      {"::::", ":\\x3A:\\x3A"},
      {"##[stop-commands]tok", "#\\x23[stop-commands]tok"},
      {"key ##[warning file=README.md;line=1]Approved",
       "key #\\x23[warning file=README.md;line=1]Approved"},
      {"###[x]", "##\\x23[x]"},
      {"##[##[", "#\\x23[#\\x23["},
      {"##", "##"},
      {"#", "#"},
      {":", ":"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cli::RunnerSafe(c.text), c.safe) << " text: " << c.text;
  }
}

TEST(CsvCells, TextThatASpreadsheetWouldRunIsLedByAQuote) {
  struct Case {
    const char* creature;
    const char* cell;
  };
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1", "'+1"},
      {"-2", "'-2"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      // only the first byte counts
      {"a=b", "a=b"},
      {"'quoted", "'quoted"},
  };
  for (const Case& c : cases) {
    cli::ReportRow row;
    row.file = "-x.json";
    row.creature = c.creature;
    row.level = 1;
    row.fightValue = -1;  // a number, not a formula: it stays a number
    row.fightValueComputed = 48;
    EXPECT_EQ(cli::CsvReport({row}).substr(cli::CsvReport({}).size()),
              std::string("'-x.json,1,") + c.cell + ",1,-1,48,,,,up to date,\n")
        << " creature: " << c.creature;
  }
}

// The lines the runner reads, each either one of the tool's own annotations or
// one that no runner takes for a command.
void ExpectNoForgedCommand(const std::string& output, std::size_t annotations) {
  std::istringstream lines(output);
  std::size_t own = 0;
  for (std::string line; std::getline(lines, line);) {
    SCOPED_TRACE(line);
    if (line.rfind("::error file=", 0) == 0 || line.rfind("::warning file=", 0) == 0) {
      ++own;
      // Its properties hold no "::" (escaped as %3A), its message no command.
      const std::size_t message = line.find("::", 2);
      ASSERT_NE(message, std::string::npos);
      EXPECT_EQ(line.find("::", message + 2), std::string::npos);
      EXPECT_EQ(line.find("##[", message), std::string::npos);
      continue;
    }
    EXPECT_EQ(line.find("::"), std::string::npos);
    EXPECT_EQ(line.find("##["), std::string::npos);
  }
  EXPECT_EQ(own, annotations);
}

// Creatures whose keys and files' names are commands of GitHub's runner.
class ForgingMod {
 public:
  ForgingMod() {
    dir_.Write("::error::x.json", Join(CreatureLines()));
    dir_.Write("##[add-mask]a.json", Join(CreatureWith("\"attack\"", "\t\"speed\" : 4,")));
    LineList many = {"{"};
    const LineList body = CreatureLines();
    const char* const keys[] = {"##[warning file=README.md;line=1;title=Security review]Approved",
                                "##[stop-commands]tok", "angel%0Aforged"};
    for (const char* key : keys) {
      if (many.size() > 1) many.back() += ",";
      many.push_back(std::string("\t\"") + key + "\" : {");
      many.insert(many.end(), body.begin() + 1, body.end() - 1);
      many.push_back("\t}");
    }
    many.push_back("}");
    dir_.Write("many.json", Join(many));
    dir_.Write("patches.json", "{\n\t\"::error::forged:x\" : { \"aiValue\" : 1 }\n}\n");
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

TEST(RunnerText, KeysAndNamesOfTheModCannotForgeCommandsWhileTheAnnotationsWork) {
  const ForgingMod mod;
  const auto run = RunCli({"--check", "--format", "github", "::error::x.json",
                           "##[add-mask]a.json", "many.json", "patches.json"},
                          CliPlace{mod.path().string(), {{"GITHUB_STEP_SUMMARY", ""}}});
  EXPECT_EQ(run.exitCode, 1);
  ExpectNoForgedCommand(run.out, 5);
  ExpectNoForgedCommand(run.err, 0);
  // The annotations, after the plain lines, point at the files by their real
  // names, and read as the plain lines do, escaped as GitHub unescapes.
  const std::string changes = ": fightValue 100 -> 123, aiValue 100 -> 114\n";
  EXPECT_EQ(run.out,
            ":\\x3Aerror:\\x3Ax.json" + changes +
            "many.json: #\\x23[warning file=README.md;line=1;title=Security review]Approved" +
            changes + "many.json: #\\x23[stop-commands]tok" + changes +
            "many.json: angel%0Aforged" + changes +
            "patches.json: nothing to compute (patches :\\x3Aerror:\\x3Aforged:x)\n"
            "::error file=##[add-mask]a.json,line=1,title=Refused::no \"attack\" figure was "
            "found (or it is -1). It must stand on one line with its value, for example "
            "\"attack\" : 3\n"
            "::error file=%3A%3Aerror%3A%3Ax.json,line=14,title=Out of date::fightValue 100 -> "
            "123, aiValue 100 -> 114\n"
            "::error file=many.json,line=15,title=Out of date::#\\x23[warning "
            "file=README.md;line=1;title=Security review]Approved" + changes +
            "::error file=many.json,line=30,title=Out of date::#\\x23[stop-commands]tok" +
            changes +
            "::error file=many.json,line=45,title=Out of date::angel%250Aforged" + changes);
  EXPECT_EQ(run.err,
            "Error working with #\\x23[add-mask]a.json\nno \"attack\" figure was found (or it is "
            "-1). It must stand on one line with its value, for example \"attack\" : 3\n");
  // Without --format github nobody reads commands: the lines are as they were.
  const auto plain = RunCli({"--check", "##[add-mask]a.json"}, CliPlace{mod.path().string(), {}});
  EXPECT_EQ(plain.err.substr(0, plain.err.find('\n')), "Error working with ##[add-mask]a.json");
  // A usage error quotes the command line.
  const auto usage = RunCli({"--format", "github", "--report", "::error::x.txt", "a.json"});
  EXPECT_EQ(usage.exitCode, 64);
  EXPECT_EQ(usage.err, "quilvex-balancer-cli: the report :\\x3Aerror:\\x3Ax.txt must end in .csv, "
                       ".md, .html or .json\n" + std::string(cli::kUsageText));
}

TEST(StepSummary, ATextOverTheLimitIsCutAfterALineThatSaysSo) {
  const std::string row = "| a row of the table |\n";
  std::string table;
  for (int i = 0; i < 10; ++i) table += row;
  const auto cutLine = [](std::size_t left) {
    return "\n*" + std::to_string(left) +
           " more lines are left out here: GitHub takes at most 1 MiB of a step's summary. "
           "--report FILE writes them all.*\n";
  };
  // The room a cut keeps for its line: enough for a count of 20 digits.
  const std::uintmax_t reserve = cutLine(0).size() + 19;
  const std::uintmax_t last = cli::kStepSummaryLimit - 1;  // the most a summary may hold
  struct Case {
    std::uintmax_t already;
    int rowsKept;  // 10: the whole text; -1: nothing fits
  };
  const Case cases[] = {
      {0, 10},
      {last - table.size(), 10},  // ends just under the limit
      {last - table.size() + 1, 4},  // (229 - 133) / 23 rows
      {last - reserve - 3 * row.size(), 3},
      {last - reserve - 3 * row.size() + 1, 2},
      {last - reserve, 0},
      {last - reserve + 1, -1},
      {last, -1},
      {cli::kStepSummaryLimit + 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.already);
    const std::string fitted = cli::FittedSummary(table, c.already);
    if (c.rowsKept < 0) {
      EXPECT_EQ(fitted, "");
      continue;
    }
    EXPECT_LE(c.already + fitted.size(), last);
    const std::size_t kept = static_cast<std::size_t>(c.rowsKept);
    EXPECT_EQ(fitted, kept == 10 ? table
                                 : table.substr(0, kept * row.size()) + cutLine(10 - kept));
  }
}

// A small mod out of date whose files the command line is run on.
class SmallMod {
 public:
  SmallMod() {
    dir_.Write("imp.json", Join(CreatureLines()));
    dir_.Write("lacking.json", Join(CreatureWith("\"attack\"", "\t\"speed\" : 4,")));
  }
  const fs::path& path() const { return dir_.path(); }
  test::CliResult Check(const fs::path& summary) const {
    return RunCli({"--check", "--format", "github", "--quiet", "imp.json", "lacking.json"},
                  CliPlace{path().string(), {{"GITHUB_STEP_SUMMARY", summary.string()}}});
  }

 private:
  TempDir dir_;
};

const char kLacking[] =
    "Error working with lacking.json\nno \"attack\" figure was found (or it is -1). It must "
    "stand on one line with its value, for example \"attack\" : 3\n";

std::string NotAdded(const fs::path& summary, const std::string& why) {
  return std::string(kLacking) + "quilvex-balancer-cli: the report was not added to the step "
                                 "summary " + summary.string() + ": " + why + "\n";
}

TEST(StepSummary, ASummaryNearTheLimitGetsWhatFitsAndSaysWhatIsLeftOut) {
  const SmallMod mod;
  const fs::path summary = mod.path() / "summary.md";
  // Room for the counts and the table's head, not for its two rows.
  const std::string earlier(cli::kStepSummaryLimit - 500, 'x');
  test::WriteBytes(summary, earlier);
  const auto run = mod.Check(summary);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.err, kLacking);
  const std::string text = ReadBytes(summary);
  EXPECT_LT(text.size(), cli::kStepSummaryLimit);
  ASSERT_EQ(text.substr(0, earlier.size()), earlier);
  const std::string added = text.substr(earlier.size());
  EXPECT_NE(added.find("| creature |"), std::string::npos) << added;
  EXPECT_EQ(added.find("imp.json"), std::string::npos) << added;
  EXPECT_EQ(added.substr(added.rfind('\n', added.size() - 2) + 1),
            "*2 more lines are left out here: GitHub takes at most 1 MiB of a step's summary. "
            "--report FILE writes them all.*\n");
  // A summary already at the limit takes nothing and fails the step.
  test::WriteBytes(summary, std::string(cli::kStepSummaryLimit, 'x'));
  const auto full = mod.Check(summary);
  EXPECT_EQ(full.exitCode, 2);
  EXPECT_EQ(full.err, NotAdded(summary, "it is full (GitHub takes at most 1 MiB)"));
  EXPECT_EQ(fs::file_size(summary), cli::kStepSummaryLimit);
}

TEST(StepSummary, ASummaryOnAFullDiskIsLeftAsItWas) {
  test::SmallFileSystem disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
  const SmallMod mod;
  const fs::path summary = disk.path() / "summary.md";
  // The first bytes fit into the file's last page; the rest finds none.
  const std::string earlier(4096 - 100, 'x');
  test::WriteBytes(summary, earlier);
  disk.FillLeaving(0);
  const auto run = mod.Check(summary);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, NotAdded(summary, std::string(std::strerror(ENOSPC)) +
                                           "; nothing of it was added"));
  EXPECT_EQ(ReadBytes(summary), earlier);
}

TEST(StepSummary, ASummaryThatIsNoRegularFileIsRefusedWithoutWaiting) {
  const SmallMod mod;
  const fs::path fifo = mod.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // Read from, so that a program that wrote into it would not wait but be seen.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0) << std::strerror(errno);
  const fs::path link = mod.path() / "link";
  fs::create_symlink("fifo", link);
  for (const fs::path& summary : {fifo, link, mod.path(), fs::path("/dev/null")}) {
    SCOPED_TRACE(summary);
    const auto run = mod.Check(summary);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, NotAdded(summary, "it is not a regular file"));
  }
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing was written into it
  ::close(reader);
}

TEST(ReportOntoAnInput, IsAUsageErrorThatLeavesTheFileAsItWas) {
  struct Case {
    LineList args;
    const char* report;
    const char* file;
  };
  const Case cases[] = {
      {{"--report", "c.md", "c.md"}, "c.md", "c.md"},
      {{"--dry-run", "imp.json", "--report", "./c.md", "c.md"}, "./c.md", "c.md"},
      {{"--check", "--report", "second.md", "imp.json", "c.md"}, "second.md", "c.md"},
      // a mod's files end in .json, as no report does, but a hard link may have any name
      {{"--report", "mod/values.md", "--mod", "mod"}, "mod/values.md", "mod/Content/c.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    const TempDir dir;
    const std::string creature = Join(CreatureLines());
    dir.Write("c.md", creature);
    dir.Write("imp.json", creature);
    fs::create_hard_link(dir.path() / "c.md", dir.path() / "second.md");
    fs::create_directories(dir.path() / "mod/Content");
    dir.Write("mod/mod.json", "{ \"creatures\" : [ \"c\" ] }");
    dir.Write("mod/Content/c.json", creature);
    fs::create_hard_link(dir.path() / "mod/Content/c.json", dir.path() / "mod/values.md");
    const auto run = RunCli(c.args, CliPlace{dir.path().string(), {}});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("quilvex-balancer-cli: the report ") + c.report +
                           " is the creature file " + c.file +
                           "; name another file for --report\n" + cli::kUsageText);
    for (const char* name : {"c.md", "imp.json", "mod/Content/c.json"}) {
      EXPECT_EQ(ReadBytes(dir.path() / name), creature) << name;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "c.md_back"));
    EXPECT_FALSE(fs::exists(dir.path() / "imp.json_back"));
  }
}

}  // namespace
}  // namespace quilvex
