// The file layer on Windows: wide paths, binary bytes, the replacing move, the
// read-only attribute, folders where files are expected, links and the size limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/file_run.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/file_faults.h"
#include "tests/support/messages.h"
#include "tests/support/temp_dir.h"
#include "text/text_errors.h"
#include "files/text_file.h"
#include "files/windows_api.h"
#include "tests/support/read_file.h"
#include "tests/support/write_file.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::Entries;
using test::Join;
using test::kNotRefused;
using test::ReasonOf;
using test::ReadBytes;
using test::TempDir;

// The message of the FileError that call raises, or a failure.
template <typename Call>
std::string FileErrorOf(Call call) {
  try {
    call();
  } catch (const FileError& error) {
    return error.what();
  }
  ADD_FAILURE() << "no FileError";
  return {};
}

TEST(WindowsFiles, SaveReplacesTheFileAndKeepsEveryLineBreak) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", "old");
  const std::string bytes = "a\nb\r\nc\rd\n";
  WriteFileAtomically(file, bytes);
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(ReadFileBytes(file), bytes);
  EXPECT_EQ(Entries(dir.path()).size(), 1u);  // no temporary file left
  WriteFileAtomically(dir.path() / "x.json_back", "b");
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), "b");
}

TEST(WindowsFiles, NamesInAnyScriptKeepEveryByte) {
  TempDir dir;
  // Cyrillic, Chinese and a letter outside the basic plane (two UTF-16 units).
  const fs::path folder =
      dir.path() / test::Utf8Path("\xD0\x94\xD1\x80\xD0\xB0\xD0\xBA\xD0\xBE\xD0\xBD mods");
  fs::create_directory(folder);
  const char raw[] = "\xEF\xBB\xBF{\r\n\t\"a\" : 1\r}\n\0\xff";
  const std::string bytes(raw, sizeof raw - 1);
  const fs::path file = folder / test::Utf8Path("\xE9\xBE\x8D \xF0\x9F\x90\x89.json");
  WriteFileAtomically(file, bytes);
  EXPECT_EQ(ReadFileBytes(file), bytes);
  EXPECT_EQ(Entries(folder).size(), 1u);
}

TEST(WindowsFiles, TheReadOnlyAttributeIsNotGotAround) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", "keep");
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(file, "new"); }),
            file.string() +
                ": the file is read-only, so it was not replaced; make it writable and run again");
  EXPECT_EQ(ReadBytes(file), "keep");
  EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Entries(dir.path()).size(), 1u);
}

TEST(WindowsFiles, AFolderIsNamedAsAFolder) {
  TempDir dir;
  const fs::path folder = dir.path() / "x.json";
  fs::create_directory(folder);
  EXPECT_EQ(FileErrorOf([&] { ReadFileBytes(folder); }),
            folder.string() + ": this is a folder, not a creature file");
  LoadedFile other = LoadFile(dir.Write("y.json", "b"));
  EXPECT_EQ(FileErrorOf([&] { WriteBackup(other, folder, other.bytes, false); }),
            folder.string() + ": a folder stands where the file should be written");
  EXPECT_EQ(Entries(dir.path()).size(), 2u);
}

TEST(WindowsFiles, AMissingFileSaysSo) {
  TempDir dir;
  const fs::path file = dir.path() / "gone.json";
  EXPECT_EQ(
      FileErrorOf([&] { ReadFileBytes(file); }),
      file.string() + ": the file does not exist (was it moved or deleted after it was selected?)");
  const fs::path inMissingFolder = dir.path() / "gone" / "x.json";
  EXPECT_EQ(FileErrorOf([&] { ReadFileBytes(inMissingFolder); }),
            inMissingFolder.string() +
                ": the file does not exist (was it moved or deleted after it was selected?)");
}

TEST(WindowsFiles, AFileBeyondThirtyTwoMegabytesIsNotRead) {
  TempDir dir;
  const fs::path file = dir.Write("big.json", std::string(32 * 1024 * 1024 + 1, ' '));
  EXPECT_EQ(FileErrorOf([&] { ReadFileBytes(file); }),
            file.string() +
                ": the file is larger than 32 MB, far larger than any creature file, so it was "
                "not read; is it the right file?");
}

TEST(WindowsFiles, ASymbolicLinkStaysALinkAndItsTargetGetsTheBytes) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  const fs::path target = dir.Write("real/x.json", "old");
  const fs::path link = dir.path() / "x.json";
  if (!CreateSymbolicLinkW(link.c_str(), L"real\\x.json",
                           SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    GTEST_SKIP() << "this system makes no symbolic links here (error " << GetLastError() << ")";
  }
  // wine says yes but makes none; tests/windows/host_link_check.sh covers links there.
  if (GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "the link was not made";
  }
  WriteFileAtomically(link, "new");
  EXPECT_NE(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_EQ(Entries(dir.path() / "real").size(), 1u);
  EXPECT_EQ(Entries(dir.path()).size(), 2u);  // the folder and the link
}

// Sets the file's modification time two minutes back.
void Age(const fs::path& file) {
  const HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks{};
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  ticks.QuadPart -= 120ULL * 10000000;  // 100-ns ticks
  const FILETIME old{ticks.LowPart, ticks.HighPart};
  EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &old)) << GetLastError();
  CloseHandle(handle);
}

// The replace keeps the replaced file at the temporary name followed by "~"
// until it takes the temporary name: a run killed between the two left the
// only copy of the old text there, which the next run keeps under a lasting
// name; the other temporary files go.
TEST(WindowsFiles, TemporaryFilesAKilledRunLeftAreRemovedOnceAMinuteOld) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", Join(CreatureLines()));
  const fs::path stale = dir.Write(".quilvex-abcd1234.tmp", "left by a killed run");
  const fs::path swapped = dir.Write(".quilvex-ijkl9012.tmp~", "left by a killed swap");
  dir.Write(".quilvex-efgh5678.tmp", "a run still going");
  const fs::path other = dir.Write(".quilvex-notours.tmp", "not of our pattern");
  const fs::path twice = dir.Write(".quilvex-mnop3456.tmp~~", "not of our pattern");
  {
    // Setting a file's times back sets its change time: the listing ages them.
    test::Fault aging{test::FaultyCall::kNone, 0};
    for (const fs::path& aged : {stale, swapped, other, twice}) {
      aging.aged.push_back(aged.filename());
    }
    test::ScopedFault fault(aging);
    ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  }
  EXPECT_EQ(Entries(dir.path()),
            (std::set<std::string>{"x.json", "x.json_back", ".quilvex-efgh5678.tmp",
                                   ".quilvex-notours.tmp", ".quilvex-mnop3456.tmp~~",
                                   "quilvex-ijkl9012.text-before-a-stopped-run"}));
  EXPECT_EQ(ReadBytes(dir.path() / "quilvex-ijkl9012.text-before-a-stopped-run"),
            "left by a killed swap");
}

// The backup's link of a live save carries the original's old modification
// time; its change time, set by the link, tells that it is new.
TEST(WindowsFiles, AFreshLinkOfAnOldFileIsNoKilledRunsTemporaryFile) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  const fs::path other = dir.Write("y.json", original);
  Age(other);
  const fs::path link = dir.path() / ".quilvex-abcd1234.tmp";
  ASSERT_TRUE(CreateHardLinkW(link.c_str(), other.c_str(), nullptr)) << GetLastError();
  ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back", "y.json",
                                                        ".quilvex-abcd1234.tmp"}));
  EXPECT_EQ(ReadBytes(link), original);
}

}  // namespace
}  // namespace quilvex
