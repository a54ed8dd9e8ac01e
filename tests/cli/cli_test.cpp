/*
 * Checks how the command line treats a batch of files and its own arguments, through the exit
 * code, stdout, stderr and the backups left in a temporary folder. Files are handled in the order
 * given: a refused file is reported and the next one is still run, while a raised error ends the
 * batch and leaves later files alone. The exit codes are 0 for success, 1 for a refusal, 2 for a
 * raised error and 64 for a usage error.
 */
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
using test::CreatureLines;
using test::CreatureWith;
using test::Join;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// The report of the fixture creature after its path: only its values change.
constexpr const char* kFixtureChanges = ": fightValue 100 -> 123, aiValue 100 -> 114";

TEST(Cli, ProcessesEveryFileAndSaysItIsFinished) {
  TempDir dir;
  const fs::path a = dir.Write("a b.json", Join(CreatureLines()));
  // The name is written as UTF-8 bytes. The escape \xA9 ends before the "l" because that is no
  // hexadecimal digit; a letter from a to f there would be read as part of the escape.
  const fs::path b = dir.Write("\xC3\xA9lan.json", Join(CreatureLines()));
  const auto result = RunCli({a.string(), b.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, a.string() + kFixtureChanges + "\n" + b.string() + kFixtureChanges +
                            "\nCalculation is finished!\n");
  EXPECT_EQ(result.err, "");
  // The file's backup, its name with "_back" added, serves in these tests as the sign that a file
  // was rewritten.
  EXPECT_TRUE(fs::exists(dir.path() / "a b.json_back"));
  EXPECT_TRUE(fs::exists(dir.path() / test::Utf8Path("\xC3\xA9lan.json_back")));
}

TEST(Cli, ARefusedFileIsReportedAndTheBatchGoesOn) {
  TempDir dir;
  // The "attack" line is replaced by an empty one, so this file is refused for want of that figure
  // while the one after it is still balanced.
  const fs::path a = dir.Write("a.json", Join(CreatureWith("\"attack\"", "")));
  const fs::path b = dir.Write("b.json", Join(CreatureLines()));
  const auto result = RunCli({"--balance", a.string(), b.string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, b.string() + kFixtureChanges +
                            ", advMapAmount min 10 -> 20, advMapAmount max 40 -> 30\n"
                            "Calculation is finished!\n");
  EXPECT_EQ(result.err, "Error working with " + a.string() +
                            "\nno \"attack\" figure was found (or it is -1). It must stand on "
                            "one line with its value, for example \"attack\" : 3\n");
  EXPECT_TRUE(fs::exists(dir.path() / "b.json_back"));
}

TEST(Cli, ARaisedErrorStopsTheBatch) {
  TempDir dir;
  const fs::path a = dir.Write("a.json", Join(CreatureLines()));
  const fs::path b = dir.Write("b.json", test::WrongLayoutCreature());
  const fs::path c = dir.Write("c.json", Join(CreatureLines()));
  const auto result = RunCli({a.string(), b.string(), c.string()});
  EXPECT_EQ(result.exitCode, 2);
  // Neither c nor "Calculation is finished!": the batch stopped at b.
  EXPECT_EQ(result.out, a.string() + kFixtureChanges + "\n");
  EXPECT_EQ(result.err, b.string() +
                            ", line 4: no value follows the colon of \"attack\"; the value must "
                            "stand on the same line as its key, for example \"attack\" : 3\n"
                            "The line reads: \"attack\":\n");
  // The file before the error keeps its new values and its backup: stopping the batch does not
  // undo what was already done.
  EXPECT_TRUE(fs::exists(dir.path() / "a.json_back"));
  EXPECT_FALSE(fs::exists(dir.path() / "c.json_back"));
}

TEST(Cli, AMissingFileIsARaisedErrorAtItsTurn) {
  TempDir dir;
  const fs::path a = dir.Write("a.json", Join(CreatureLines()));
  const fs::path c = dir.Write("c.json", Join(CreatureLines()));
  const fs::path gone = dir.path() / "gone.json";
  // The missing file stands in the middle, which shows that existence is not checked up front: the
  // first file is already written when the error is raised.
  const auto result = RunCli({a.string(), gone.string(), c.string()});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, a.string() + kFixtureChanges + "\n");
  EXPECT_EQ(result.err, gone.string() +
                            ": the file does not exist (was it moved or deleted after it was "
                            "selected?)\n");
  EXPECT_TRUE(fs::exists(dir.path() / "a.json_back"));
  EXPECT_FALSE(fs::exists(dir.path() / "c.json_back"));
}

// What a usage error prints: its reason, then the usage.
std::string UsageError(const std::string& reason) {
  // The whole usage text follows the reason, so a change to kUsageText needs no change in the
  // cases below.
  return "quilvex-balancer-cli: " + reason + "\n" + cli::kUsageText;
}

TEST(Cli, UsageErrorsHelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string err;
  };
  // Errors go to stderr with exit code 64, while help and version were asked for and go to stdout
  // with 0. No x.json is created here, and the result is still 64 rather than the 2 of a missing
  // file, so the options are judged before the files are opened.
  const Case cases[] = {
      {{}, 64, "", UsageError("no creature file given")},
      {{"--balance"}, 64, "", UsageError("no creature file given")},
      {{"--frobnicate", "x.json"}, 64, "", UsageError("unknown option --frobnicate")},
      {{"--help"}, 0, cli::kUsageText, ""},
      {{"--dry-run", "--check", "x.json"},
       64,
       "",
       UsageError("--dry-run and --check cannot be used together")},
      {{"--version"}, 0, "quilvex-balancer-cli " QUILVEX_VERSION "\n", ""},
  };
  for (const Case& c : cases) {
    const auto result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST(Cli, DoubleDashEndsTheOptions) {
  TempDir dir;
  const fs::path file = dir.Write("--balance", Join(CreatureLines()));
  const std::string cwdFile = file.string();
  // If "--" were itself taken for a file or for an unknown option, the exit code would be 2 or 64
  // instead of 0.
  const auto result = RunCli({"--", cwdFile});
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

}  // namespace
}  // namespace quilvex
