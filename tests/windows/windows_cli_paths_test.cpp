// File names as modders on Windows have them, through the command line: spaces,
// the punctuation Windows allows, letters of any script (some two UTF-16 units
// long) and names near the system's limit. No letter may be lost on the way to
// the file, its backup or the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/file_run.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/run_cli_win32.h"
#include "tests/support/temp_dir.h"
#include "files/windows_api.h"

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

TEST(WindowsCliPaths, EveryNameIsProcessedAndReportedLetterForLetter) {
  struct Case {
    const char* what;
    std::string name;
  };
  const Case cases[] = {
      {"spaces", "Black Dragon.json"},
      {"spaces at the start", "  dragon .json"},
      {"punctuation", "Tom's (copy) [2] #1 & $HOME; %PATH% ^x!.json"},
      {"a name that starts with a dash", "-dragon.json"},
      {"Cyrillic", "\xD0\x94\xD1\x80\xD0\xB0\xD0\xBA\xD0\xBE\xD0\xBD.json"},
      {"Chinese", "\xE7\x94\x9F\xE7\x89\xA9.json"},
      {"an emoji", "\xF0\x9F\x90\x89 dragon.json"},
      {"a decomposed accent", "e\xCC\x81lan.json"},
      // the backup adds 5 letters: these take the name to the 255-letter limit
      {"the longest name that has a backup", Repeat("n", 245) + ".json"},
      // (wine keeps names as UTF-8 on the host, where 255 bytes is the limit)
      {"a long name of Chinese letters", Repeat("\xE9\xBE\x8D", 75) + ".json"},
      // 78 letters of 3 bytes: 234 bytes on the host, more than the file's
      // name has room for if its temporary names were made from it
      {"78 Chinese letters", Repeat("\xE9\xBE\x8D", 78) + ".json"},
  };
  const std::string good = Join(CreatureLines());
  const std::string refused = Join(CreatureWith("\"attack\"", ""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path folder = dir.path() / test::Utf8Path("my mods \xC3\xA9t\xC3\xA9");
    fs::create_directory(folder);
    fs::create_directory(folder / "ok");
    fs::create_directory(folder / "bad");
    const fs::path ok = folder / "ok" / test::Utf8Path(c.name);
    const fs::path bad = folder / "bad" / test::Utf8Path(c.name);
    test::WriteBytes(ok, good);
    test::WriteBytes(bad, refused);
    const auto result = RunCli({"--", ok.string(), bad.string()});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, ok.string() +
                              ": fightValue 100 -> 123, aiValue 100 -> 114\n"
                              "Calculation is finished!\n");
    EXPECT_EQ(result.err, "Error working with " + bad.string() +
                              "\nno \"attack\" figure was found (or it is -1). It must stand on "
                              "one line with its value, for example \"attack\" : 3\n");
    EXPECT_EQ(ReadBytes(BackupPath(ok)), good);
    EXPECT_EQ(ReadBytes(BackupPath(bad)), refused);
    EXPECT_EQ(ReadBytes(bad), refused);
    EXPECT_NE(ReadBytes(ok), good);
  }
}

TEST(WindowsCliPaths, AReadOnlyFileStopsTheBatchWithItsReason) {
  TempDir dir;
  const fs::path first = dir.Write("first.json", Join(CreatureLines()));
  const fs::path locked = dir.Write("locked file.json", Join(CreatureLines()));
  const fs::path last = dir.Write("last.json", Join(CreatureLines()));
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto result = RunCli({first.string(), locked.string(), last.string()});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, locked.string() +
                            ": the file is read-only, so it was not replaced; make it writable "
                            "and run again\n");
  EXPECT_EQ(ReadBytes(locked), Join(CreatureLines()));
  EXPECT_TRUE(fs::exists(BackupPath(first)));
  EXPECT_FALSE(fs::exists(BackupPath(last)));
}

// The file exists, but no backup can be named after it: the modder is told
// to rename it, and the batch goes on.
TEST(WindowsCliPaths, ANameWithNoRoomForItsBackupIsRefusedAndTheBatchGoesOn) {
  for (const std::size_t length : {251, 255}) {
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
                              " characters long, more than the 255 characters the file system "
                              "allows for a name, so nothing was written; rename the file to at "
                              "most 250 characters and run again\n");
    EXPECT_EQ(ReadBytes(noRoom), good);
    EXPECT_EQ(ReadBytes(BackupPath(last)), good);
    EXPECT_EQ(test::Entries(dir.path()),
              (std::set<std::string>{"first.json", "first.json_back", noRoom.filename().string(),
                                     "last.json", "last.json_back"}));
  }
}

// The path in the form that lifts the 260-character limit of the old calls,
// so that the test makes and reads its files whatever the system allows.
fs::path Unlimited(const fs::path& path) {
  std::wstring text = fs::absolute(path).wstring();
  for (wchar_t& c : text) {
    if (c == L'/') c = L'\\';
  }
  return fs::path(L"\\\\?\\" + text);
}

// Makes the folders of path one by one, in the unlimited form.
void MakeFolders(const fs::path& dir, const fs::path& relative) {
  fs::path folder = dir;
  for (const fs::path& part : relative) {
    folder /= part;
    ASSERT_TRUE(CreateDirectoryW(Unlimited(folder).c_str(), nullptr)) << GetLastError();
  }
}

// The names in folder, listed by the system's own calls: the C++ library
// takes "\\?\" for no prefix it knows.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((Unlimited(folder).wstring() + L"\\*").c_str(), &found);
  EXPECT_NE(search, INVALID_HANDLE_VALUE) << GetLastError();
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.insert(fs::path(name).string());
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Beyond 260 characters, as the user types it: absolute, relative to the
// current folder, and with a dot at its end that Windows drops.
TEST(WindowsCliPaths, APathBeyond260CharactersIsProcessedEndToEnd) {
  TempDir dir;
  const fs::path deep = fs::path(std::string(120, 'a')) / std::string(120, 'b') /
                        test::Utf8Path("\xE9\xBE\x8D " + std::string(40, 'c'));
  MakeFolders(dir.path(), deep);
  const fs::path folder = dir.path() / deep;
  const std::string name = "Black Dragon.json";
  struct Case {
    const char* what;
    std::string argument;
  };
  const Case cases[] = {
      {"absolute", (folder / name).string()},
      {"relative to the current folder", (deep / name).string()},
      {"with a dot at its end", (folder / name).string() + "."},
  };
  const std::string good = Join(CreatureLines());
  const fs::path before = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(c.argument.size() + (fs::path(c.argument).is_absolute() ? 0 : dir.path().string().size()),
              260u);
    test::WriteBytes(Unlimited(folder / name), good);
    DeleteFileW(Unlimited(folder / (name + "_back")).c_str());
    ASSERT_TRUE(SetCurrentDirectoryW(dir.path().c_str())) << GetLastError();
    const auto result = RunCli({c.argument});
    ASSERT_TRUE(SetCurrentDirectoryW(before.c_str())) << GetLastError();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.argument +
                              ": fightValue 100 -> 123, aiValue 100 -> 114\n"
                              "Calculation is finished!\n");
    EXPECT_EQ(ReadBytes(Unlimited(folder / (name + "_back"))), good);
    EXPECT_NE(ReadBytes(Unlimited(folder / name)), good);
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{name, name + "_back"}));
  }
}

// Win32 drops the dots and blanks that end a name: "x.json." is x.json, and
// its backup is the one x.json has.
TEST(WindowsCliPaths, ANameThatEndsInADotOrABlankGetsTheBackupOfTheFileItNames) {
  const std::string good = Join(CreatureLines());
  for (const char* typed : {"x.json.", "x.json ", "x.json. ."}) {
    SCOPED_TRACE(typed);
    TempDir dir;
    const fs::path file = dir.Write("x.json", good);
    const std::string argument = (dir.path() / typed).string();
    const auto result = RunCli({argument});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, argument +
                              ": fightValue 100 -> 123, aiValue 100 -> 114\n"
                              "Calculation is finished!\n");
    EXPECT_EQ(ReadBytes(BackupPath(file)), good);
    EXPECT_EQ(test::Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

// A lone surrogate converts to no UTF-8: the argument is refused as a whole
// rather than turned into the name of some other file.
TEST(WindowsCliPaths, AnArgumentThatIsNoValidUtf16IsAUsageError) {
  TempDir dir;
  const fs::path good = dir.Write("good.json", Join(CreatureLines()));
  const auto result = test::RunCliWide({good.wstring(), L"dragon\xD800.json"});
  EXPECT_EQ(result.exitCode, 64);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "quilvex-balancer-cli: argument 2 is not valid UTF-16, so it names no file this tool "
            "can open\n");
  EXPECT_FALSE(fs::exists(BackupPath(good)));
}

}  // namespace
}  // namespace quilvex
