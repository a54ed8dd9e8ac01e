// File names as modders have them, through the command line: spaces, quotes and
// shell characters, letters beyond ASCII, bytes that are no UTF-8 at all, and
// names and paths near the system's limits. No byte of a path may be lost on
// the way to the file, its backup or the messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(CliPaths, EveryNameIsProcessedAndReportedByteForByte) {
  struct Case {
    const char* what;
    std::string name;
    std::string shown = {};  // how the report shows the name, when not byte for byte
  };
  const Case cases[] = {
      {"spaces", "Black Dragon.json"},
      {"spaces at both ends", "  dragon .json"},
      {"quotes and shell characters", "Tom's \"best\" (copy) [2] #1 & $HOME; `x` *.json"},
      {"a name that starts with a dash", "-dragon.json"},
      // control bytes would break the one line a file, or drive the terminal
      {"a tab and a line break", "tab\there\nnew line.json", "tab\\x09here\\x0Anew line.json"},
      {"escape and delete", "\x1B[31mred\x7F.json", "\\x1B[31mred\\x7F.json"},
      {"Cyrillic", "\xD0\x94\xD1\x80\xD0\xB0\xD0\xBA\xD0\xBE\xD0\xBD.json"},
      {"Chinese", "\xE9\xBE\x8D.json"},
      {"an emoji", "\xF0\x9F\x90\x89 dragon.json"},
      {"a decomposed accent", "e\xCC\x81lan.json"},
      {"bytes that are no UTF-8", "\xFF\xFE\x80.json"},
      // the backup adds 5 bytes: these take the name to the 255-byte limit
      {"the longest name that has a backup", Repeat("n", 245) + ".json"},
      {"a long name of two-byte letters", Repeat("\xC3\xA9", 122) + "x.json"},
  };
  const std::string good = Join(CreatureLines());
  const std::string refused = Join(CreatureWith("\"attack\"", ""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir.path() / "ok");
    fs::create_directory(dir.path() / "bad");
    const fs::path ok = dir.Write("ok/" + c.name, good);
    const fs::path bad = dir.Write("bad/" + c.name, refused);
    const auto result = RunCli({"--", ok.string(), bad.string()});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // The report names the processed file, then the batch ends.
    const std::string shown = c.shown.empty() ? c.name : c.shown;
    EXPECT_EQ(result.out, (dir.path() / "ok" / shown).string() +
                              ": fightValue 100 -> 123, aiValue 100 -> 114\n"
                              "Calculation is finished!\n");
    EXPECT_EQ(result.err, "Error working with " + (dir.path() / "bad" / shown).string() +
                              "\nno \"attack\" figure was found (or it is -1). It must stand on "
                              "one line with its value, for example \"attack\" : 3\n");
    EXPECT_EQ(ReadBytes(ok.string() + "_back"), good);
    EXPECT_EQ(ReadBytes(bad.string() + "_back"), refused);
    EXPECT_EQ(ReadBytes(bad), refused);
  }
}

TEST(CliPaths, ADeepFolderIsNoProblem) {
  TempDir dir;
  fs::path folder = dir.path();
  for (int level = 0; level < 12; ++level) folder /= Repeat("\xC3\xA9", 100);  // about 2.4 KB
  fs::create_directories(folder);
  const std::string good = Join(CreatureLines());
  const fs::path file = folder / "Black Dragon.json";
  test::WriteBytes(file, good);
  const auto result = RunCli({file.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadBytes(file.string() + "_back"), good);
  // the file and its backup, no temporary file
  EXPECT_EQ(test::Entries(folder),
            (std::set<std::string>{"Black Dragon.json", "Black Dragon.json_back"}));
}

TEST(CliPaths, NamesAndPathsBeyondTheLimitsStopTheBatchWithAReason) {
  TempDir dir;
  const fs::path first = dir.Write("first.json", Join(CreatureLines()));
  const fs::path last = dir.Write("last.json", Join(CreatureLines()));
  const std::string tooLong = std::strerror(ENAMETOOLONG);
  const std::string beyond = (dir.path() / Repeat("p/", 2100)).string() + "x.json";
  struct Case {
    const char* what;
    std::string path;
    std::string err;  // all the program prints on stderr
  };
  const Case cases[] = {
      {"a path longer than the system takes", beyond,
       beyond + ": the file cannot be opened for reading (" + tooLong + ")\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = RunCli({first.string(), c.path, last.string()});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(fs::exists(first.string() + "_back"));
    EXPECT_FALSE(fs::exists(last.string() + "_back"));
  }
}

// The file exists, but no backup can be named after it: the modder is told
// to rename it, and the batch goes on.
TEST(CliPaths, ANameWithNoRoomForItsBackupIsRefusedAndTheBatchGoesOn) {
  const std::size_t limit =
      static_cast<std::size_t>(::pathconf(TempDir().path().c_str(), _PC_NAME_MAX));  // 255
  for (const std::size_t length : {limit - 4, limit}) {
    SCOPED_TRACE(length);
    TempDir dir;
    const std::string good = Join(CreatureLines());
    const fs::path first = dir.Write("first.json", good);
    const fs::path noRoom = dir.Write(Repeat("n", length - 5) + ".json", good);
    const fs::path last = dir.Write("last.json", good);
    const auto result = RunCli({first.string(), noRoom.string(), last.string()});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err, "Error working with " + noRoom.string() +
                              "\nits backup's name (this name followed by \"_back\") would be " +
                              std::to_string(length + 5) +
                              " bytes long, more than the " + std::to_string(limit) +
                              " bytes the file system allows for a name, so nothing was written; "
                              "rename the file to at most " + std::to_string(limit - 5) +
                              " bytes and run again\n");
    EXPECT_EQ(ReadBytes(noRoom), good);
    EXPECT_EQ(ReadBytes(last.string() + "_back"), good);
    EXPECT_EQ(test::Entries(dir.path()),
              (std::set<std::string>{"first.json", "first.json_back", noRoom.filename(),
                                     "last.json", "last.json_back"}));
  }
}

}  // namespace
}  // namespace quilvex
