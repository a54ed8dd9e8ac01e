// cmd.exe hands "creatures\*.json" to a program as it was typed: the command
// line expands it itself, as a Unix shell would have.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/run_cli_win32.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::CreatureWith;
using test::Join;
using test::ReadBytes;
using test::RunCliThroughCmd;
using test::TempDir;

// The tail of a result line: the tests put a file's full path from Named in front. The numbers are
// what the unchanged CreatureLines text yields, so a change to that fixture changes them too.
const char kUpdated[] = ": fightValue 100 -> 123, aiValue 100 -> 114\n";
const char kFinished[] = "Calculation is finished!\n";

class WindowsWildcards : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(folder_);
    test::WriteBytes(folder_ / "b.json", Join(CreatureLines()));
    // This one has no usable "attack" figure, so a run that takes it in reports an error for it
    // and exits with 1.
    test::WriteBytes(folder_ / "a.json", Join(CreatureWith("\"attack\"", "")));
    test::WriteBytes(folder_ / ".hidden.json", Join(CreatureLines()));
    test::WriteBytes(folder_ / "notes.txt", "not a creature");
  }
  // A pattern below the folder, in quotes, as cmd takes it.
  std::wstring Quoted(const std::wstring& pattern) const {
    // The quotes keep a path with spaces together as one argument.
    return L"\"" + (folder_ / pattern).wstring() + L"\"";
  }
  std::string Named(const char* name) const { return (folder_ / name).string(); }

  // Must stay declared before folder_, whose initializer calls dir_.path().
  TempDir dir_;
  const fs::path folder_ = dir_.path() / "creatures";
};

TEST_F(WindowsWildcards, AStarNamesTheFilesInByteOrder) {
  const auto run = RunCliThroughCmd(L"--dry-run " + Quoted(L"*.json"));
  // The failure of a.json does not end the batch: b.json still gets its result and the finishing
  // line still appears.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out, Named("b.json") + kUpdated + kFinished);
  EXPECT_EQ(run.err, "Error working with " + Named("a.json") +
                         "\nno \"attack\" figure was found (or it is -1). It must stand on one "
                         "line with its value, for example \"attack\" : 3\n");
}

TEST_F(WindowsWildcards, HiddenFilesOnlyForAPatternThatBeginsWithADot) {
  // The star takes "hidden" and the question mark the "o"; a.json and b.json lack the leading dot.
  const auto run = RunCliThroughCmd(L"--dry-run " + Quoted(L".*.js?n"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Named(".hidden.json") + kUpdated + kFinished);
  EXPECT_EQ(run.err, "");
}

TEST_F(WindowsWildcards, APatternThatMatchesNothingStopsTheBatchAtItsTurn) {
  const std::string good = Join(CreatureLines());
  // Without --dry-run files are really written, so backups show how far the batch came: b.json has
  // one, notes.txt, named after the failing pattern, has none.
  const auto run =
      RunCliThroughCmd(Quoted(L"b.json") + L" " + Quoted(L"*.none") + L" " + Quoted(L"*.txt"));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, Named("b.json") + kUpdated);
  EXPECT_EQ(run.err, "no file matches " + Named("*.none") + "\n");
  EXPECT_EQ(ReadBytes(Named("b.json") + "_back"), good);
  EXPECT_FALSE(fs::exists(folder_ / "notes.txt_back"));
}

}  // namespace
}  // namespace quilvex
