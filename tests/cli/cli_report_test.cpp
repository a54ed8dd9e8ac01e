/*
 * Runs the command line on creature files in a temporary folder and compares its exit code, its
 * two output streams and the bytes on disk with what is expected. Exit code 0 stands for success,
 * 1 for a file that --check finds out of date or that was refused, and 2 for a file that does not
 * exist. The runs that must not write come before the one that does, because they share the same
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/balance_fixture.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::BalanceCreatureLines;
using test::CreatureLines;
using test::Join;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// Every entry of a folder with its bytes, to show that nothing was written.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  // The iterator gives entries in no fixed order; keying the map by file name lets two snapshots
  // compare equal whenever names and bytes agree. An extra file, such as a backup, would make them
  // differ.
  for (const auto& entry : fs::directory_iterator(folder)) {
    entries[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return entries;
}

TEST(CliReport, DryRunAndCheckWriteNothingAndTellWhatARealRunWrites) {
  TempDir dir;
  const fs::path a = dir.Write("a.json", Join(BalanceCreatureLines(1, {8, 2, 30, 7, 9})));
  const fs::path b = dir.Write("b.json", Join(CreatureLines()));
  const auto before = Snapshot(dir.path());

  const auto dry = RunCli({"--balance", "--dry-run", a.string(), b.string()});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(Snapshot(dir.path()), before);
  const auto check = RunCli({"--balance", "--check", a.string(), b.string()});
  EXPECT_EQ(check.exitCode, 1) << check.err;
  EXPECT_EQ(Snapshot(dir.path()), before);

  // The real run has to come last: once it has written the new values, a dry run or a check would
  // have nothing left to report.
  const auto real = RunCli({"--balance", a.string(), b.string()});
  EXPECT_EQ(real.exitCode, 0) << real.err;
  EXPECT_EQ(dry.out, real.out);
  // --check prints exactly the lines of the files that would change.
  const std::string changes =
      a.string() +
      ": fightValue 100 -> 171, aiValue 100 -> 161, attack 8 -> 7, hitPoints 30 -> 11, damage "
      "min 7 -> 3, damage max 9 -> 4, advMapAmount min 1 -> 20, advMapAmount max 99 -> 30\n" +
      b.string() +
      ": fightValue 100 -> 123, aiValue 100 -> 114, advMapAmount min 10 -> 20, advMapAmount max "
      "40 -> 30\n";
  EXPECT_EQ(real.out, changes + "Calculation is finished!\n");
  // Unlike the dry run, --check leaves out the closing "Calculation is finished!" line.
  EXPECT_EQ(check.out, changes);
}

TEST(CliReport, CheckPassesOnceTheFilesAreUpToDate) {
  TempDir dir;
  const fs::path a = dir.Write("a.json", Join(BalanceCreatureLines(2, {20, 2, 30, 7, 9})));
  // This run writes the balanced values the check depends on, so the test stops here if it fails.
  // The empty output below also shows that balancing a second time changes nothing more.
  ASSERT_EQ(RunCli({"--balance", a.string()}).exitCode, 0);
  const auto check = RunCli({"--balance", "--check", a.string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err, "");
}

TEST(CliReport, CheckStopsWithTwoOnAnError) {
  TempDir dir;
  const auto check = RunCli({"--check", (dir.path() / "gone.json").string()});
  EXPECT_EQ(check.exitCode, 2);
  EXPECT_EQ(check.err, (dir.path() / "gone.json").string() +
                           ": the file does not exist (was it moved or deleted after it was "
                           "selected?)\n");
}

TEST(CliReport, QuietPrintsOnlyRefusalsAndErrors) {
  TempDir dir;
  const fs::path a = dir.Write("a.json", Join(CreatureLines()));
  const fs::path b = dir.Write("b.json", "{\n}\n");
  // The first file is out of date and gets no line on stdout; the second holds no figures at all,
  // so it is refused and sets the exit code to 1.
  const auto quiet = RunCli({"--quiet", a.string(), b.string()});
  EXPECT_EQ(quiet.exitCode, 1);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "Error working with " + b.string() +
                           "\nno \"damage\" block with both its \"min\" and its \"max\" was "
                           "found (or one of them is -1). Each must stand on one line with its "
                           "value, for example \"max\" : 3\n");
}

}  // namespace
}  // namespace quilvex
