// A run against files and disks that fail: whatever goes wrong, the error says
// so, the creature file keeps its bytes, an older backup survives a failed
// backup save, and no temporary file is left behind.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/creature_fixture.h"
#include "engine/file_run.h"
#include "tests/support/file_faults.h"
#include "tests/support/small_file_system.h"
#include "tests/support/temp_dir.h"
#include "text/text_errors.h"
#include "tests/support/process_file.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::Entries;
using test::Fault;
using test::FaultyCall;
using test::Join;
using test::ReadBytes;
using test::ScopedFault;
using test::TempDir;

std::string Errno(int error) { return std::strerror(error); }

// What a save that failed while writing its temporary file tells.
std::string NotWritten(const std::string& why) {
  return "could not be written: " + why + "; the file was left as it was";
}

// The text with its {folder} put in.
std::string WithFolder(std::string text, const fs::path& folder) {
  const std::string mark = "{folder}";
  const std::size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), folder.string());
  return text;
}

// Runs the file and returns the FileError it raised; fails the test if none.
std::string RunExpectingFileError(const fs::path& file, const fs::path& namedFile) {
  try {
    ProcessCreatureFile(file, false);
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), namedFile) << error.what();
    return error.what();
  }
  ADD_FAILURE() << "no FileError";
  return {};
}

// A fault in the backup's copy: the file system refuses hard links.
Fault InCopiedBackup(FaultyCall call, int error) { return Fault{call, error, 1, {}, {}, true}; }

TEST(RunFaults, ASaveThatFailsLeavesEveryFileAsItWas) {
  struct Case {
    const char* what;
    Fault fault;
    std::string message;  // after the path of the file not saved; {folder} is its folder
  };
  const std::string diskFull = NotWritten("the disk is full (" + Errno(ENOSPC) + ")");
  const Case cases[] = {
      // the backup (the first save) fails: the old backup stays
      {"the backup's link fails", {FaultyCall::kLinkBackup, EIO, 1}, NotWritten(Errno(EIO))},
      {"the original cannot take the backup's name once the result is in place",
       {FaultyCall::kMoveToBackup, EBUSY, 1},
       "could not be replaced (" + Errno(EBUSY) + "); the file was left as it was"},
      {"backup folder refuses",
       InCopiedBackup(FaultyCall::kMakeTemp, EACCES),
       "no file can be created in its folder {folder} (" + Errno(EACCES) +
           "); the file was left as it was"},
      {"disk full writing the backup", InCopiedBackup(FaultyCall::kWrite, ENOSPC), diskFull},
      {"disk takes no more bytes", InCopiedBackup(FaultyCall::kWrite, 0), diskFull},
      {"quota used up",
       InCopiedBackup(FaultyCall::kWrite, EDQUOT),
       NotWritten("the disk quota is used up (" + Errno(EDQUOT) + ")")},
      {"flush of the backup fails", InCopiedBackup(FaultyCall::kFsync, EIO), NotWritten(Errno(EIO))},
      {"rename of the copied backup fails",
       InCopiedBackup(FaultyCall::kRename, EBUSY),
       "could not be replaced (" + Errno(EBUSY) + "); the file was left as it was"},
      // the result (the second save) fails: the creature file stays
      {"disk full writing the result", {FaultyCall::kWrite, ENOSPC, 2}, diskFull},
      {"flush of the result fails", {FaultyCall::kFsync, EIO, 2}, NotWritten(Errno(EIO))},
      {"disk full reported on close", {FaultyCall::kClose, ENOSPC, 2}, diskFull},
      {"the result cannot take the file's place",
       {FaultyCall::kExchange, EXDEV, 2},
       "could not be replaced (" + Errno(EXDEV) + "); the file was left as it was"},
      {"the result cannot take the place of a file beside a copied backup",
       Fault{FaultyCall::kExchange, EXDEV, 2, {}, {}, true},
       "could not be replaced (" + Errno(EXDEV) + "); the file was left as it was"},
  };
  const std::string original = Join(CreatureLines(), "\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", original);
    const fs::path backup = dir.Write("x.json_back", "an older backup");
    const fs::path named = c.fault.save == 1 ? backup : file;
    std::string message;
    {
      ScopedFault fault(c.fault);
      message = RunExpectingFileError(file, named);
    }
    EXPECT_EQ(message, named.string() + ": " + WithFolder(c.message, dir.path()));
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_EQ(ReadBytes(backup), c.fault.save == 1 ? "an older backup" : original);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

TEST(RunFaults, AFileThatCannotBeReadGetsNoBackup) {
  struct Case {
    const char* what;
    Fault fault;
    std::string message;  // after the path
  };
  const Case cases[] = {
      {"no right to open it",
       {FaultyCall::kOpen, EACCES},
       "the file cannot be opened for reading (" + Errno(EACCES) + ")"},
      {"the disk fails under it",
       {FaultyCall::kRead, EIO},
       "the file cannot be read (" + Errno(EIO) + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", Join(CreatureLines()));
    std::string message;
    {
      ScopedFault fault(c.fault);
      message = RunExpectingFileError(file, file);
    }
    EXPECT_EQ(message, file.string() + ": " + c.message);
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"x.json"});
  }
}

// A run that writes nothing reads the file by its path alone; where that
// fails it says what the whole load says.
TEST(RunFaults, ADryRunThatCannotReadTheFileSaysWhatARunSays) {
  const Fault faults[] = {{FaultyCall::kOpen, EACCES}, {FaultyCall::kFstat, EIO},
                          {FaultyCall::kRead, EIO}};
  for (const Fault& f : faults) {
    SCOPED_TRACE(static_cast<int>(f.call));
    TempDir dir;
    const fs::path file = dir.Write("x.json", Join(CreatureLines()));
    std::string dry;
    {
      ScopedFault fault(f);
      try {
        RunCreatureFile(file, RunOptions{false, false});
        ADD_FAILURE() << "no FileError";
      } catch (const FileError& error) {
        EXPECT_EQ(error.path(), file);
        dry = error.what();
      }
    }
    std::string written;
    {
      ScopedFault fault(f);
      written = RunExpectingFileError(file, file);
    }
    EXPECT_FALSE(dry.empty());
    EXPECT_EQ(dry, written);
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"x.json"});
  }
}

// What only a save keeps is not asked for by a run that saves nothing.
TEST(RunFaults, ADryRunReadsNoAttributes) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", Join(CreatureLines()));
  ScopedFault fault({FaultyCall::kReadAttributes, EIO});
  const RunResult result = RunCreatureFile(file, RunOptions{false, false});
  EXPECT_FALSE(result.refusal);
  EXPECT_TRUE(result.changes.fightValue);
  EXPECT_EQ(RunExpectingFileError(file, file),
            file.string() + ": the file's extended attributes (its ACL among them) cannot be read (" +
                Errno(EIO) + "), so it was not processed: a rewrite would lose them");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"x.json"});
}

TEST(RunFaults, ShortWritesStillSaveEveryByte) {
  TempDir dir;
  const std::string original = Join(CreatureLines(), "\r\n");
  const fs::path file = dir.Write("x.json", original);
  RunResult result;
  {
    ScopedFault fault({FaultyCall::kShortWrite, 0});
    result = RunCreatureFile(file, RunOptions{});
  }
  EXPECT_FALSE(result.refusal);
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), original);
  TempDir plain;
  ProcessCreatureFile(plain.Write("x.json", original), false);
  EXPECT_EQ(ReadBytes(file), ReadBytes(plain.path() / "x.json"));
}

TEST(RunFaults, ReadsThatStopShortBeforeTheEndReadOn) {
  // A read may give fewer bytes than asked for anywhere in a file; only one
  // that stops short at the size the file was found to have is its end.
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  std::string read;
  {
    ScopedFault fault({FaultyCall::kShortRead, 0});
    read = ReadForRun(file, nullptr);
  }
  EXPECT_EQ(read, original);
}

TEST(RunFaults, AReadOnlyFileIsNotReplacedAndGetsNoBackup) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  const fs::path backup = dir.Write("x.json_back", "an older backup");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(RunExpectingFileError(file, file),
            file.string() +
                ": the file is read-only, so it was not replaced; make it writable and run again");
  EXPECT_EQ(ReadBytes(file), original);
  EXPECT_EQ(ReadBytes(backup), "an older backup");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
}

// The rerun that the message above asks for: the old backup a read-only file
// once got is replaced, not a reason to stop.
TEST(RunFaults, AReadOnlyOldBackupIsReplaced) {
  for (const bool linksRefused : {false, true}) {
    SCOPED_TRACE(linksRefused ? "copied backup" : "linked backup");
    TempDir dir;
    const std::string original = Join(CreatureLines());
    const fs::path file = dir.Write("x.json", original);
    const fs::path backup = dir.Write("x.json_back", "an older backup");
    ASSERT_EQ(::chmod(backup.c_str(), 0444), 0);
    {
      ScopedFault fault({FaultyCall::kShortWrite, 0, 1, {}, {}, linksRefused});
      ASSERT_EQ(ProcessCreatureFile(file, false), 0);
    }
    EXPECT_EQ(ReadBytes(backup), original);
    struct stat info {};
    ASSERT_EQ(::stat(backup.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

TEST(RunFaults, ALinkedCreatureFileStaysALinkAndItsBackupGoesBesideTheLink) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  fs::create_directory(dir.path() / "mod");
  fs::create_directory(dir.path() / "store");
  const fs::path target = dir.Write("store/x.json", original);
  const fs::path link = dir.path() / "mod" / "x.json";
  fs::create_symlink("../store/x.json", link);

  ASSERT_EQ(ProcessCreatureFile(link, false), 0);

  TempDir plain;
  ProcessCreatureFile(plain.Write("x.json", original), false);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "../store/x.json");
  EXPECT_EQ(ReadBytes(target), ReadBytes(plain.path() / "x.json"));
  EXPECT_FALSE(fs::is_symlink(dir.path() / "mod" / "x.json_back"));
  EXPECT_EQ(ReadBytes(dir.path() / "mod" / "x.json_back"), original);
  EXPECT_EQ(Entries(dir.path() / "store"), std::set<std::string>{"x.json"});
}

// ------------------------------------------------------- on a real small disk

// A creature file of about 40 KB: ten pages of a tmpfs.
std::string LargeCreature() {
  std::vector<std::string> lines = CreatureLines();
  lines.insert(lines.begin() + 1, "\t\"description\" : \"" + std::string(40000, 'd') + "\",");
  return Join(lines);
}

TEST(RunOnASmallDisk, TheDiskFillsUpWhileTheBackupOrTheResultIsWritten) {
  struct Case {
    const char* what;
    std::size_t freePages;  // left free once the creature file is on the disk
    bool secondName;        // the file has another name: its backup is a copy
    bool backupWritten;
    bool resultFailed;  // the message names the creature file
  };
  const Case cases[] = {
      // the backup is to be the original itself, after the result; the copy
      // that takes its place once the result fails finds no room either
      {"a moved backup needs no room, the result finds none", 5, false, false, true},
      {"no room for a copied backup", 5, true, false, false},
      {"room for a copied backup but not for the result", 15, true, true, true},
  };
  const std::string original = LargeCreature();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::SmallFileSystem disk(256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    const fs::path file = disk.path() / "x.json";
    test::WriteBytes(file, original);
    if (c.secondName) fs::create_hard_link(file, disk.path() / "y.json");
    disk.FillLeaving(c.freePages * 4096);

    const fs::path named = c.resultFailed ? file : BackupPath(file);
    const std::string message = RunExpectingFileError(file, named);
    EXPECT_EQ(message,
              named.string() + ": " + NotWritten("the disk is full (" + Errno(ENOSPC) + ")"));
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_EQ(fs::exists(BackupPath(file)), c.backupWritten);
    if (c.backupWritten) {
      EXPECT_EQ(ReadBytes(BackupPath(file)), original);
    }
    std::set<std::string> expected{"filler", "x.json"};
    if (c.backupWritten) expected.insert("x.json_back");
    if (c.secondName) expected.insert("y.json");
    EXPECT_EQ(Entries(disk.path()), expected);
  }
}

TEST(RunOnASmallDisk, AReadOnlyFolderStopsTheBackupEvenForRoot) {
  test::SmallFileSystem disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
  const std::string original = Join(CreatureLines());
  const fs::path file = disk.path() / "x.json";
  test::WriteBytes(file, original);
  disk.MakeReadOnly();

  const std::string message = RunExpectingFileError(file, BackupPath(file));
  EXPECT_EQ(message, BackupPath(file).string() + ": no file can be created in its folder " +
                         disk.path().string() + " (" + Errno(EROFS) +
                         "); the file was left as it was");
  EXPECT_EQ(ReadBytes(file), original);
  EXPECT_EQ(Entries(disk.path()), std::set<std::string>{"x.json"});
}

}  // namespace
}  // namespace quilvex
