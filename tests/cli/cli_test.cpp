#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using testing::CreatureLines;
using testing::CreatureWith;
using testing::Join;
using testing::ReadBytes;
using testing::RunCli;
using testing::TempDir;

TEST(Cli, ProcessesEveryFileAndSaysItIsFinished) {
  TempDir dir;
  const fs::path a = dir.Write("a b.json", Join(CreatureLines()));
  const fs::path b = dir.Write("\xC3\xA9lan.json", Join(CreatureLines()));
  const auto result = RunCli({a.string(), b.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.rfind(a.string() + ": ", 0), 0u) << result.out;
  EXPECT_NE(result.out.find("\n" + b.string() + ": "), std::string::npos) << result.out;
  EXPECT_TRUE(result.out.ends_with("\nCalculation is finished!\n")) << result.out;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(fs::exists(dir.path() / "a b.json_back"));
  EXPECT_TRUE(fs::exists(dir.path() / testing::Utf8Path("\xC3\xA9lan.json_back")));
}

TEST(Cli, ARefusedFileIsReportedAndTheBatchGoesOn) {
  TempDir dir;
  const fs::path a = dir.Write("a.json", Join(CreatureWith("\"attack\"", "")));
  const fs::path b = dir.Write("b.json", Join(CreatureLines()));
  const auto result = RunCli({"--balance", a.string(), b.string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.out.ends_with("Calculation is finished!\n")) << result.out;
  EXPECT_EQ(result.out.find(a.string()), std::string::npos) << result.out;
  EXPECT_EQ(result.err.rfind("Error working with " + a.string() + "\n", 0), 0u) << result.err;
  EXPECT_NE(result.err.find("\"attack\""), std::string::npos) << result.err;
  EXPECT_TRUE(fs::exists(dir.path() / "b.json_back"));
}

TEST(Cli, ARaisedErrorStopsTheBatch) {
  TempDir dir;
  const fs::path a = dir.Write("a.json", Join(CreatureLines()));
  const fs::path b = dir.Write("b.json", testing::WrongLayoutCreature());
  const fs::path c = dir.Write("c.json", Join(CreatureLines()));
  const auto result = RunCli({a.string(), b.string(), c.string()});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out.find("Calculation is finished!"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find(c.string()), std::string::npos) << result.out;
  EXPECT_NE(result.err.find(b.string() + ", line 4"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::exists(dir.path() / "a.json_back"));
  EXPECT_FALSE(fs::exists(dir.path() / "c.json_back"));
}

TEST(Cli, AMissingFileIsARaisedErrorAtItsTurn) {
  TempDir dir;
  const fs::path a = dir.Write("a.json", Join(CreatureLines()));
  const fs::path c = dir.Write("c.json", Join(CreatureLines()));
  const auto result = RunCli({a.string(), (dir.path() / "gone.json").string(), c.string()});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("gone.json"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.path() / "a.json_back"));
  EXPECT_FALSE(fs::exists(dir.path() / "c.json_back"));
}

TEST(Cli, UsageErrorsHelpAndVersion) {
  struct Case { std::vector<std::string> args; int exitCode; const char* inOut; const char* inErr; };
  const Case cases[] = {
      {{}, 64, "", "no creature file given"},
      {{"--balance"}, 64, "", "no creature file given"},
      {{"--frobnicate", "x.json"}, 64, "", "unknown option --frobnicate"},
      {{"--help"}, 0, "Usage: quilvex-balancer-cli [--balance]", ""},
      {{"--dry-run", "--check", "x.json"}, 64, "", "cannot be used together"},
      {{"--version"}, 0, "quilvex-balancer-cli ", ""},
  };
  for (const Case& c : cases) {
    const auto result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.out.find(c.inOut), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(c.inErr), std::string::npos) << result.err;
    if (c.exitCode == 64) {
      EXPECT_NE(result.err.find("Usage:"), std::string::npos);
    }
  }
}

TEST(Cli, DoubleDashEndsTheOptions) {
  TempDir dir;
  const fs::path file = dir.Write("--balance", Join(CreatureLines()));
  const std::string cwdFile = file.string();
  const auto result = RunCli({"--", cwdFile});
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

}  // namespace
}  // namespace quilvex
