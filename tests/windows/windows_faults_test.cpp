// A run on Windows against saves that fail, through the file calls: whatever
// goes wrong, the whole message says so, the creature file keeps its bytes, an
// older backup survives a failed backup save and no temporary file is left.
#include <errno.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/creature_run.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using testing::CreatureLines;
using testing::Fault;
using testing::FaultyCall;
using testing::Join;
using testing::ReadBytes;
using testing::ScopedFault;
using testing::TempDir;

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The C run-time's words for an error: Windows and wine word some differently.
std::string Text(int error) { return std::strerror(error); }

std::string RunExpectingFileError(const fs::path& file) {
  try {
    RunCreatureFile(file, false);
  } catch (const FileError& error) {
    return error.what();
  }
  ADD_FAILURE() << "no FileError";
  return {};
}

TEST(WindowsFaults, ASaveThatFailsLeavesEveryFileAsItWas) {
  struct Case {
    const char* what;
    Fault fault;
    std::string message;  // after the path of the file it names
  };
  const Case cases[] = {
      {"disk full writing the backup",
       {FaultyCall::kWrite, ENOSPC, 1},
       "could not be written: the disk is full (" + Text(ENOSPC) +
           "); the file was left as it was"},
      {"disk takes no more bytes",
       {FaultyCall::kWrite, 0, 1},
       "could not be written: the disk is full (" + Text(ENOSPC) +
           "); the file was left as it was"},
      {"flush of the backup fails",
       {FaultyCall::kFsync, EIO, 1},
       "could not be written: " + Text(EIO) + "; the file was left as it was"},
      {"move of the backup refused",
       {FaultyCall::kRename, EACCES, 1},
       "could not be replaced (" + Text(EACCES) + "); the file was left as it was"},
      {"disk full writing the result",
       {FaultyCall::kWrite, ENOSPC, 2},
       "could not be written: the disk is full (" + Text(ENOSPC) +
           "); the file was left as it was"},
      {"flush of the result fails",
       {FaultyCall::kFsync, EIO, 2},
       "could not be written: " + Text(EIO) + "; the file was left as it was"},
      {"disk full reported on close",
       {FaultyCall::kClose, ENOSPC, 2},
       "could not be written: the disk is full (" + Text(ENOSPC) +
           "); the file was left as it was"},
      {"move of the result to another drive",
       {FaultyCall::kRename, EXDEV, 2},
       "could not be replaced (" + Text(EXDEV) + "); the file was left as it was"},
  };
  const std::string original = Join(CreatureLines(), "\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", original);
    const fs::path backup = dir.Write("x.json_back", "an older backup");
    std::string message;
    {
      ScopedFault fault(c.fault);
      message = RunExpectingFileError(file);
    }
    EXPECT_EQ(message, (c.fault.save == 1 ? backup : file).string() + ": " + c.message);
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_EQ(ReadBytes(backup), c.fault.save == 1 ? "an older backup" : original);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

TEST(WindowsFaults, NoTemporaryFileInTheFolderStopsTheBackup) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  std::string message;
  {
    ScopedFault fault({FaultyCall::kMakeTemp, EACCES, 1});
    message = RunExpectingFileError(file);
  }
  EXPECT_EQ(message, BackupPath(file).string() + ": no file can be created in its folder " +
                         dir.path().string() + " (" + Text(EACCES) +
                         "); the file was left as it was");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"x.json"});
}

TEST(WindowsFaults, AFileThatCannotBeReadGetsNoBackup) {
  struct Case {
    const char* what;
    Fault fault;
    std::string message;
  };
  const Case cases[] = {
      {"no right to open it",
       {FaultyCall::kOpen, EACCES},
       "the file cannot be opened for reading (" + Text(EACCES) + ")"},
      {"the disk fails under it",
       {FaultyCall::kRead, EIO},
       "the file cannot be read (" + Text(EIO) + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", Join(CreatureLines()));
    std::string message;
    {
      ScopedFault fault(c.fault);
      message = RunExpectingFileError(file);
    }
    EXPECT_EQ(message, file.string() + ": " + c.message);
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"x.json"});
  }
}

TEST(WindowsFaults, ShortWritesStillSaveEveryByte) {
  TempDir dir;
  const std::string original = Join(CreatureLines(), "\r\n");
  const fs::path file = dir.Write("x.json", original);
  RunResult result;
  {
    ScopedFault fault({FaultyCall::kShortWrite, 0});
    result = RunCreatureFile(file, false);
  }
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), original);
  TempDir plain;
  RunCreatureFile(plain.Write("x.json", original), false);
  EXPECT_EQ(ReadBytes(file), ReadBytes(plain.path() / "x.json"));
}

TEST(WindowsFaults, ReadOnlyFilesAreNotReplaced) {
  const std::string original = Join(CreatureLines());
  for (const char* readOnly : {"x.json", "x.json_back"}) {
    SCOPED_TRACE(readOnly);
    TempDir dir;
    const fs::path file = dir.Write("x.json", original);
    const fs::path backup = dir.Write("x.json_back", "an older backup");
    const fs::path locked = dir.path() / readOnly;
    ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(RunExpectingFileError(file),
              locked.string() +
                  ": the file is read-only, so it was not replaced; make it "
                  "writable and run again");
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_EQ(ReadBytes(locked), locked == file ? original : "an older backup");
    EXPECT_NE(GetFileAttributesW(locked.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

TEST(WindowsFaults, ASecondRunReplacesTheBackup) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  ASSERT_EQ(RunCreatureFile(file, true).code, 0);
  const std::string once = ReadBytes(file);
  ASSERT_EQ(RunCreatureFile(file, true).code, 0);
  EXPECT_EQ(ReadBytes(BackupPath(file)), once);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
}

}  // namespace
}  // namespace quilvex
