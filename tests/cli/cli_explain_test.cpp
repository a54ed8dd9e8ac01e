// --explain: each creature's line followed by why its values are what they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// A small creature: balancing lowers its attack, one ability is rated and one
// is not, the speed earns a bonus and the aiValue is kept by a pin.
constexpr const char* kSmall =
    "{\n"
    "\t\"level\" : 1,\n"
    "\t\"hitPoints\" : 10,\n"
    "\t\"attack\" : 9,\n"
    "\t\"defense\" : 5,\n"
    "\t\"speed\" : 8,\n"
    "\t\"damage\" : {\n"
    "\t\t\"min\" : 1,\n"
    "\t\t\"max\" : 3\n"
    "\t},\n"
    "\t\"fly\" : { \"type\" : \"FLYING\" },\n"
    "\t\"first\" : { \"type\" : \"FIRST_STRIKE\" },\n"
    "\t\"fightValue\" : 100,\n"
    "\t\"aiValue\" : 900 // keep\n"
    "}\n";

// 123 × 1.07 × 1.05 = 138.1905, written as 138; the AI value 128 is computed
// but the pin keeps 900.
constexpr const char* kSmallExplained =
    "  level 1 (line 2)\n"
    "  hitPoints 10 (line 3)\n"
    "  attack 7, 9 before balancing (line 4)\n"
    "  defense 5 (line 5)\n"
    "  speed 8 (line 6)\n"
    "  damage min 1 (line 7)\n"
    "  damage max 3 (line 7)\n"
    "  working damage 1-3\n"
    "  before bonuses: fightValue 123, aiValue 114\n"
    "  bonus FLYING +7 % +7 % (line 11): fightValue 131.61, aiValue 121.98\n"
    "  speed bonus x1.05 (speed 8): fightValue 138.19050000000001, aiValue 128.079\n"
    "  not rated: FIRST_STRIKE (line 12)\n"
    "  fightValue 138 written (line 13)\n"
    "  aiValue 128 computed, 900 kept by a pin (line 14)\n";

TEST(CliExplain, TellsEveryStepUnderTheCreaturesLine) {
  TempDir dir;
  const fs::path a = dir.Write("a.json", kSmall);
  const auto result = RunCli({"--dry-run", "--balance", "--explain", a.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, a.string() +
                            ": fightValue 100 -> 138, aiValue 900 kept, attack 9 -> 7; warning: "
                            "no \"advMapAmount\" block, so its amounts were not set\n" +
                            kSmallExplained + "Calculation is finished!\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadBytes(a), kSmall);
}

TEST(CliExplain, FollowsTheLinesOfEveryMode) {
  struct Case {
    const char* mode;
    int exitCode;
    bool told;      // whether the creature's line and breakdown are printed
    bool finished;  // whether "Calculation is finished!" ends the output
  };
  const Case cases[] = {
      {"--dry-run", 0, true, true},
      {"--check", 1, true, false},
      {"--quiet", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    const fs::path a = dir.Write("a.json", kSmall);
    const auto result = RunCli({c.mode, "--balance", "--explain", a.string()});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    std::string expected;
    if (c.told) {
      expected = a.string() +
                 ": fightValue 100 -> 138, aiValue 900 kept, attack 9 -> 7; warning: no "
                 "\"advMapAmount\" block, so its amounts were not set\n" +
                 kSmallExplained;
    }
    if (c.finished) expected += "Calculation is finished!\n";
    EXPECT_EQ(result.out, expected);
  }
}

TEST(CliExplain, ARunWritesWhatItExplains) {
  TempDir dir;
  const fs::path a = dir.Write("a.json", kSmall);
  const auto result = RunCli({"--explain", a.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Unbalanced, attack 9 rates as 7 does: the same values.
  const std::string bytes = ReadBytes(a);
  EXPECT_NE(bytes.find("\t\"fightValue\" : 138,\n"), std::string::npos) << bytes;
  EXPECT_NE(result.out.find("\n  attack 9 (line 4)\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\n  fightValue 138 written (line 13)\n"), std::string::npos)
      << result.out;
}

TEST(CliExplain, ACreatureOfSeveralCountsTheFilesLines) {
  TempDir dir;
  std::string two = "{\n\"one\" : ";
  std::string small(kSmall);
  small.pop_back();  // its closing newline: a comma follows
  two += small + ",\n\"two\" : " + kSmall + "}\n";
  const fs::path a = dir.Write("a.json", two);
  const auto result = RunCli({"--dry-run", "--explain", a.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The second creature's "{" stands on line 17, its "level" on 18.
  EXPECT_NE(result.out.find(a.string() + ": two: fightValue 100 -> 138, aiValue 900 kept\n"
                                         "  level 1 (line 18)\n"),
            std::string::npos)
      << result.out;
  // The last breakdown line, then the mod's warnings after the batch.
  EXPECT_NE(result.out.find("  aiValue 128 computed, 900 kept by a pin (line 30)\n" + a.string() +
                            ": one: warning: no \"advMapAmount\" block"),
            std::string::npos)
      << result.out;
  EXPECT_TRUE(result.out.ends_with("\nCalculation is finished!\n")) << result.out;
}

}  // namespace
}  // namespace quilvex
