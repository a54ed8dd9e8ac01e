// --tolerance, the warnings that matter for a mod and --max-warnings, through
// the command line on small creature files. The computed values come from the
// command line's own dry run, not from numbers written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

// How a report line tells a value: "before -> after", or "after (unchanged)".
std::string Change(const std::string& before, const std::string& after) {
  return before == after ? after + " (unchanged)" : before + " -> " + after;
}

namespace fs = std::filesystem;
using test::CreatureLines;
using test::CreatureWith;
using test::Join;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

using LineList = std::vector<std::string>;

struct Values {
  int fightValue = 0;
  int aiValue = 0;
};

// What a dry run computes for the creature file at path (one creature).
Values Computed(const fs::path& path) {
  const auto told = RunCli({"--dry-run", path.string()});
  const std::regex values(R"(fightValue -?\d+ -> (-?\d+), aiValue -?\d+ -> (-?\d+))");
  std::smatch match;
  EXPECT_TRUE(std::regex_search(told.out, match, values)) << told.out << told.err;
  return Values{std::stoi(match[1]), std::stoi(match[2])};
}

// The typical creature with its stored values replaced.
LineList WithValues(LineList lines, int fightValue, const std::string& aiValue) {
  for (std::string& line : lines) {
    if (line.find("\"fightValue\"") != std::string::npos) {
      line = "\t\"fightValue\" : " + std::to_string(fightValue) + ",";
    } else if (line.find("\"aiValue\"") != std::string::npos) {
      line = "\t\"aiValue\" : " + aiValue;
    }
  }
  return lines;
}

TEST(CliModChecks, ACreatureWithinTheToleranceIsToldAndDoesNotFailTheCheck) {
  TempDir dir;
  const Values computed = Computed(dir.Write("probe.json", Join(CreatureLines())));
  // The smallest drift whose share of the computed aiValue is a whole number of
  // hundredths of a per cent, so that the tolerance can lie exactly at it.
  const int drift = computed.aiValue / std::gcd(computed.aiValue, 10000);
  const int limit = 10000 * drift / computed.aiValue;  // hundredths of a per cent
  const auto Percent = [](int hundredths) {
    std::string text = std::to_string(hundredths / 100);
    if (hundredths % 100 != 0) {
      text += "." + std::string(hundredths % 100 < 10 ? "0" : "") +
              std::to_string(hundredths % 100);
      while (text.back() == '0') text.pop_back();
    }
    return text;
  };
  struct Case {
    const char* what;
    int fightValueDrift;
    int aiValueDrift;
    int tolerance;  // hundredths of a per cent
    bool within;
  };
  const Case cases[] = {
      {"at the limit", 0, drift, limit, true},
      {"at the limit, below the computed value", 0, -drift, limit, true},
      {"just under the limit", 0, drift - 1, limit, true},
      {"just over the limit", 0, drift + 1, limit, false},
      {"a tolerance just under the drift", 0, drift, limit - 1, false},
      {"the fightValue beyond, the aiValue within", computed.fightValue, 0, limit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stored = std::to_string(computed.aiValue + c.aiValueDrift);
    const fs::path file = dir.Write(
        "c.json", Join(WithValues(CreatureLines(), computed.fightValue + c.fightValueDrift, stored)));
    const std::string tolerance = Percent(c.tolerance);
    const auto run = RunCli({"--check", "--tolerance", tolerance, "--report",
                             (dir.path() / "values.csv").string(), file.string()});
    const std::string line =
        file.string() + ": fightValue " +
        Change(std::to_string(computed.fightValue + c.fightValueDrift),
               std::to_string(computed.fightValue)) +
        ", aiValue " + Change(stored, std::to_string(computed.aiValue));
    EXPECT_EQ(run.exitCode, c.within ? 0 : 1);
    EXPECT_EQ(run.out, line + (c.within ? "; within the tolerance of " + tolerance + "%" : "") +
                           "\n");
    EXPECT_EQ(run.err, "");
    const std::string csv = ReadBytes(dir.path() / "values.csv");
    EXPECT_NE(csv.find(c.within ? ",within tolerance," : ",would change,"), std::string::npos)
        << csv;
    // Without the option, every change fails the check, as it always has.
    EXPECT_EQ(RunCli({"--check", file.string()}).exitCode, 1);
  }
}

TEST(CliModChecks, ToleranceTakesAPercentageAndOnlyWithCheck) {
  struct Case {
    LineList args;
    std::string error;
  };
  const std::string kTakes = "--tolerance takes a percentage such as 5 or 2.5 (at most two "
                             "decimals), not ";
  const Case cases[] = {
      {{"--tolerance", "5", "a.json"}, "--tolerance works only with --check"},
      {{"--check", "--tolerance", "5.125", "a.json"}, kTakes + "5.125"},
      {{"--check", "--tolerance", "-1", "a.json"}, kTakes + "-1"},
      {{"--check", "--tolerance", "5.", "a.json"}, kTakes + "5."},
      {{"--check", "--tolerance", "1e3", "a.json"}, kTakes + "1e3"},
      {{"--check", "--tolerance", "99999999", "a.json"}, kTakes + "99999999"},
      {{"--check", "a.json", "--tolerance"}, "--tolerance needs a percentage"},
      {{"--max-warnings", "-1", "a.json"}, "--max-warnings takes a count such as 0 or 10, not -1"},
      {{"a.json", "--max-warnings"}, "--max-warnings needs a count"},
  };
  for (const Case& c : cases) {
    const auto run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, 64) << c.error;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "quilvex-balancer-cli: " + c.error + "\n");
    EXPECT_EQ(run.out, "");
  }
}

// A file of one creature under key, with its lines after the opening brace.
std::string Member(const std::string& key, LineList lines) {
  lines.front() = "{\n\"" + key + "\" : {";
  lines.back() = "}\n}";
  return Join(lines);
}

LineList WithUpgrades(LineList lines, const std::string& upgrades) {
  lines.insert(lines.end() - 1, "\t,\"upgrades\" : [ " + upgrades + " ]");
  return lines;
}

TEST(CliModChecks, WarningsThatMatterForAModAreToldCountedAndLimited) {
  TempDir dir;
  // The base is stronger than its upgrade, whose aiValue after the run is lower;
  // its list spreads over lines and names the upgrade as a mod names its own.
  LineList base = WithUpgrades(CreatureLines(), "\n\t\t\"mymod:weaker\", // the upgrade\n"
                                                "\t\t\"core:angel\", \"elsewhere\"\n\t");
  base[2] = "\t\"hitPoints\" : 40,";
  const fs::path baseFile = dir.Write("base.json", Member("stronger", base));
  const fs::path upgradeFile = dir.Write("up.json", Member("weaker", CreatureLines()));
  // An upgrade that is stronger warns of nothing.
  const fs::path fine = dir.Write(
      "fine.json", Member("fine", WithUpgrades(CreatureLines(), "\"stronger\"")));
  const fs::path noAmounts = dir.Write(
      "noAmounts.json", Join(CreatureWith("\"advMapAmount\"", "\t\"speed\" : 4,")));
  const fs::path keptZero =
      dir.Write("keptZero.json", Join(CreatureWith("\"aiValue\"", "\t\"aiValue\" : 0 // keep")));
  // Level 8 needs no amounts on the map.
  LineList high = CreatureWith("\"advMapAmount\"", "\t\"speed\" : 4,");
  high[1] = "\t\"level\" : 8,";
  const fs::path levelEight = dir.Write("levelEight.json", Join(high));

  const Values strong = Computed(dir.Write("probeStrong.json", Join(base)));
  const Values weak = Computed(dir.Write("probeWeak.json", Join(CreatureLines())));
  ASSERT_LT(weak.aiValue, strong.aiValue);

  const LineList files = {baseFile.string(),  upgradeFile.string(), fine.string(),
                          noAmounts.string(), keptZero.string(),    levelEight.string()};
  const std::string warnings =
      baseFile.string() + ": base: warning: its upgrade mymod:weaker has a lower \"aiValue\" "
      "after the run (" + std::to_string(weak.aiValue) + ") than it (" +
      std::to_string(strong.aiValue) + "): VCMI's AI prefers the higher value and would not "
      "upgrade\n" +
      noAmounts.string() + ": noAmounts: warning: no \"advMapAmount\" block: VCMI's random map "
      "generator places no creature of level 1 to 7 without one\n" +
      keptZero.string() + ": keptZero: warning: the kept \"aiValue\" is 0, and VCMI's random "
      "map generator divides by it\n";
  LineList args = {"--dry-run", "--report", (dir.path() / "values.md").string()};
  args.insert(args.end(), files.begin(), files.end());
  const auto run = RunCli(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string finished = "Calculation is finished!\n";
  ASSERT_GT(run.out.size(), warnings.size() + finished.size());
  EXPECT_EQ(run.out.substr(run.out.size() - warnings.size() - finished.size()),
            warnings + finished);
  EXPECT_EQ(test::WithoutModWarnings(run.out).size(), run.out.size() - warnings.size());
  // The report holds them in the notes.
  const std::string md = ReadBytes(dir.path() / "values.md");
  EXPECT_NE(md.find("VCMI's AI prefers the higher value"), std::string::npos) << md;

  // --max-warnings: three warnings pass 3 and fail 2, in any mode.
  for (const char* mode : {"--check", "--dry-run"}) {
    LineList limited = {mode, "--quiet", "--max-warnings", "3"};
    limited.insert(limited.end(), files.begin(), files.end());
    const auto within = RunCli(limited);
    limited[3] = "2";
    const auto over = RunCli(limited);
    EXPECT_EQ(over.exitCode, 1) << mode;
    EXPECT_EQ(over.err, "quilvex-balancer-cli: 3 warnings, more than --max-warnings 2 allows\n");
    EXPECT_EQ(over.out, "");
    EXPECT_EQ(within.err, "");
    // A --check also fails on the values out of date: only the dry run passes.
    EXPECT_EQ(within.exitCode, std::string(mode) == "--check" ? 1 : 0) << mode;
  }
}

}  // namespace
}  // namespace quilvex

namespace quilvex {
namespace {

// The worst first: --format github orders each kind of annotation by how far
// off its creature is, and tells how many more a kind has past the ten shown.
TEST(CliModChecks, GithubAnnotationsComeTheWorstFirstWithTheCountOfTheRest) {
  TempDir dir;
  const Values computed = Computed(dir.Write("probe.json", Join(CreatureLines())));
  fs::remove(dir.path() / "probe.json");
  const std::string fight = std::to_string(computed.fightValue);
  const std::string ai = std::to_string(computed.aiValue);
  // The files' order is not the factors' order.
  const int kFactors[] = {5, 12, 4, 9, 15, 6, 11, 7, 14, 8, 13};
  LineList names;
  for (std::size_t i = 0; i < std::size(kFactors); ++i) {
    const std::string name = "f" + std::to_string(10 + i) + ".json";
    dir.Write(name, Join(WithValues(CreatureLines(), computed.fightValue,
                                    std::to_string(computed.aiValue * kFactors[i]))));
    names.push_back(name);
  }
  dir.Write("near.json", Join(WithValues(CreatureLines(), computed.fightValue,
                                         std::to_string(computed.aiValue * 2))));
  dir.Write("within.json", Join(WithValues(CreatureLines(), computed.fightValue,
                                           std::to_string(computed.aiValue + 1))));
  dir.Write("lacking.json", Join(CreatureWith("\"attack\"", "\t\"speed\" : 4,")));
  dir.Write("noAmounts.json", Join(WithValues(CreatureWith("\"advMapAmount\"", "\t\"speed\" : 4,"),
                                              computed.fightValue, ai)));
  names.insert(names.begin() + 3, "near.json");
  names.insert(names.begin(), {"within.json", "noAmounts.json"});
  names.push_back("lacking.json");

  LineList args = {"--check", "--tolerance", "50", "--format", "github"};
  args.insert(args.end(), names.begin(), names.end());
  const auto run = RunCli(args, test::CliPlace{dir.path().string(), {{"GITHUB_STEP_SUMMARY", ""}}});
  EXPECT_EQ(run.exitCode, 1);
  const std::string annotations = run.out.substr(run.out.find("::"));
  const auto Far = [&](int factor) {
    const std::size_t i = std::find(std::begin(kFactors), std::end(kFactors), factor) -
                          std::begin(kFactors);
    return "::error file=f" + std::to_string(10 + i) + ".json,line=14,title=Far from its figures (" +
           std::to_string(factor) + ".0 times)::fightValue " + fight + " (unchanged)" +
           ", aiValue " + std::to_string(computed.aiValue * factor) + " -> " + ai + "\n";
  };
  EXPECT_EQ(annotations,
            "::error file=lacking.json,line=1,title=Refused::no \"attack\" figure was found (or "
            "it is -1). It must stand on one line with its value, for example \"attack\" : 3\n" +
                Far(15) + Far(14) + Far(13) + Far(12) + Far(11) + Far(9) + Far(8) + Far(7) +
                "::error title=4 more::4 more errors are not shown here; the step summary lists "
                "every creature\n"
                "::warning file=noAmounts.json,line=14,title=Warning::no \"advMapAmount\" block: "
                "VCMI's random map generator places no creature of level 1 to 7 without one\n"
                "::notice file=within.json,line=14,title=Within tolerance::fightValue " +
                fight + " (unchanged), aiValue " + std::to_string(computed.aiValue + 1) +
                " -> " + ai + "\n");
  // The plain lines before them keep the files' order.
  const std::string out = "\n" + run.out;
  std::size_t at = 0;
  for (const std::string& name : names) {
    if (name == "noAmounts.json" || name == "lacking.json") continue;  // up to date; refused
    const std::size_t found = out.find("\n" + name + ": ", at);
    EXPECT_NE(found, std::string::npos) << name;
    at = found;
  }
  EXPECT_LT(at, out.find("\nnoAmounts.json: noAmounts: warning: "));
  EXPECT_LT(out.find("\nnoAmounts.json: noAmounts: warning: "), out.find("\n::"));
}

}  // namespace
}  // namespace quilvex
