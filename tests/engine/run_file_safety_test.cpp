// What a run does to the files around the creature file: a backup that never
// follows a link and is never readable by more people than the original, the
// original's attributes kept, an edit made meanwhile never overwritten, nothing
// left behind by a crash, and every failure of a save reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_run.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/file_faults.h"
#include "tests/support/messages.h"
#include "tests/support/temp_dir.h"
#include "files/file_calls.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::Entries;
using test::kNotRefused;
using test::ReasonOf;
using test::Fault;
using test::FaultyCall;
using test::Join;
using test::ReadBytes;
using test::ScopedFault;
using test::TempDir;

struct stat Stat(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// The bytes a plain run gives the creature file.
std::string Processed(const std::string& original) {
  TempDir plain;
  const fs::path file = plain.Write("x.json", original);
  EXPECT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  return ReadBytes(file);
}

// Runs the file and returns the message of the FileError it raised.
std::string FileErrorOf(const fs::path& file) {
  try {
    RunCreatureFile(file, RunOptions{});
  } catch (const FileError& error) {
    return error.what();
  }
  return "no FileError";
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

const std::string kOriginal = Join(CreatureLines());

TEST(RunFileSafety, TheBackupReplacesALinkAndNeverWritesThroughIt) {
  struct Case {
    const char* what;
    const char* linkTarget;  // relative to the folder
    bool targetExists;
  };
  const Case cases[] = {
      {"a link to another file", "other.txt", true},
      {"a dangling link", "nowhere/made.txt", false},
      {"a link to a missing file beside it", "made.txt", false},
      {"a link to the creature file itself", "x.json", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", kOriginal);
    const std::string other = "root's own file\n";
    if (c.targetExists && std::string(c.linkTarget) != "x.json") dir.Write(c.linkTarget, other);
    fs::create_symlink(c.linkTarget, dir.path() / "x.json_back");

    ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);

    EXPECT_FALSE(fs::is_symlink(dir.path() / "x.json_back"));
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), kOriginal);
    EXPECT_EQ(ReadBytes(file), Processed(kOriginal));
    if (std::string(c.linkTarget) == "other.txt") {
      EXPECT_EQ(ReadBytes(dir.path() / "other.txt"), other);
    }
    if (!c.targetExists) {
      EXPECT_FALSE(fs::exists(dir.path() / c.linkTarget));
    }
  }
}

TEST(RunFileSafety, TheBackupGetsTheOriginalsPermissionBits) {
  struct Case {
    const char* what;
    mode_t umask;
    mode_t mode;       // the creature file's
    mode_t oldBackup;  // an older backup's, 0 for none
  };
  const Case cases[] = {
      {"a private file", 022, 0600, 0},
      {"a private file under umask 000", 000, 0600, 0},
      {"a file for its group", 022, 0640, 0},
      {"an older backup readable by all", 022, 0600, 0666},
      {"a file readable by all under a strict umask", 077, 0644, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", kOriginal);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    if (c.oldBackup != 0) {
      const fs::path old = dir.Write("x.json_back", "old");
      ASSERT_EQ(::chmod(old.c_str(), c.oldBackup), 0);
    }
    {
      ScopedUmask mask(c.umask);
      ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
    }
    EXPECT_EQ(Stat(dir.path() / "x.json_back").st_mode & 07777, c.mode);
    EXPECT_EQ(Stat(file).st_mode & 07777, c.mode);
  }
}

TEST(RunFileSafety, TheBackupAndTheResultKeepTheOriginalsOwnerOrNothingIsSaved) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
  constexpr uid_t kModder = 4321;
  constexpr gid_t kModders = 4322;
  const std::string notKept = ": could not be given the original's owner and group 4321:4322 "
                              "(Operation not permitted); the file was left as it was";
  struct Case {
    const char* what;
    Fault fault;
    const char* named;  // the file the error names, "" for none
    bool backupWritten;
  };
  const Case cases[] = {
      {"a linked backup is the original itself", {FaultyCall::kShortWrite, 0}, "", true},
      {"a copied backup gets the owner", {FaultyCall::kShortWrite, 0, 1, {}, {}, true}, "", true},
      {"a copied backup that cannot get it", {FaultyCall::kChown, EPERM, 1, {}, {}, true},
       "x.json_back", false},
      {"a result that cannot get it", {FaultyCall::kChown, EPERM, 2}, "x.json", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", kOriginal);
    ASSERT_EQ(::chown(file.c_str(), kModder, kModders), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    std::string message = "no FileError";
    {
      ScopedFault fault(c.fault);
      message = FileErrorOf(file);
    }
    EXPECT_EQ(message, *c.named ? (dir.path() / c.named).string() + notKept : "no FileError");
    EXPECT_EQ(ReadBytes(file), *c.named ? kOriginal : Processed(kOriginal));
    for (const char* name : {"x.json", "x.json_back"}) {
      if (!c.backupWritten && std::string(name) == "x.json_back") {
        EXPECT_FALSE(fs::exists(dir.path() / name));
        continue;
      }
      const struct stat info = Stat(dir.path() / name);
      EXPECT_EQ(info.st_mode & 07777, 0640u) << name;
      EXPECT_EQ(info.st_uid, kModder) << name;
      EXPECT_EQ(info.st_gid, kModders) << name;
    }
  }
}

// An access ACL in the kernel's form: version 2, then tag, permissions and id
// of each entry, little-endian. This one gives user 1234 read and write, the
// owning group read, and a mask of read and write.
std::string AccessAcl() {
  std::string acl;
  const auto put = [&acl](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  const std::uint32_t none = 0xFFFFFFFF;
  const std::uint32_t entries[][3] = {
      {0x01, 6, none}, {0x02, 6, 1234}, {0x04, 4, none}, {0x10, 6, none}, {0x20, 0, none}};
  for (const auto& entry : entries) {
    put(entry[0], 2);
    put(entry[1], 2);
    put(entry[2], 4);
  }
  return acl;
}

std::string Attribute(const fs::path& path, const char* name) {
  char value[256];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "(none: " + std::string(std::strerror(errno)) + ")"
                  : std::string(value, static_cast<std::size_t>(size));
}

TEST(RunFileSafety, ExtendedAttributesAndTheAclGoWithTheFileAndItsBackup) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", kOriginal);
  const std::string acl = AccessAcl();
  if (::setxattr(file.c_str(), "user.origin", "mod-kit", 7, 0) != 0 ||
      ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "the scratch folder's file system has no user attributes or ACLs: "
                 << std::strerror(errno);
  }
  const std::string storedAcl = Attribute(file, "system.posix_acl_access");
  const mode_t mode = Stat(file).st_mode & 07777;
  ASSERT_EQ(mode, 0660u);  // the mask shows as the group's bits

  const RunResult result = RunCreatureFile(file, RunOptions{});
  ASSERT_EQ(ReasonOf(result), kNotRefused);
  EXPECT_EQ(result.changes.warnings, std::vector<std::string>{});
  for (const fs::path& path : {file, dir.path() / "x.json_back"}) {
    SCOPED_TRACE(path.filename());
    EXPECT_EQ(Attribute(path, "user.origin"), "mod-kit");
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), storedAcl);
    EXPECT_EQ(Stat(path).st_mode & 07777, mode);
  }
}

// A rewrite without the original's ACL would open the file to its group.
// A new file takes its folder's default ACL; the result and a copied backup
// must have the original's entries alone, here none at all.
TEST(RunFileSafety, AFoldersDefaultAclReachesNeitherTheResultNorACopiedBackup) {
  for (const bool linksRefused : {false, true}) {
    SCOPED_TRACE(linksRefused ? "a copied backup" : "the original moved to the backup");
    TempDir dir;
    const std::string acl = AccessAcl();
    if (::setxattr(dir.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) !=
        0) {
      GTEST_SKIP() << "the scratch folder's file system has no ACLs: " << std::strerror(errno);
    }
    const fs::path file = dir.Write("x.json", kOriginal);
    ::removexattr(file.c_str(), "system.posix_acl_access");  // the test's own write took it
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    {
      ScopedFault fault({FaultyCall::kNone, 0, 1, {}, {}, linksRefused});
      ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
    }
    for (const fs::path& path : {file, dir.path() / "x.json_back"}) {
      SCOPED_TRACE(path.filename());
      EXPECT_EQ(Attribute(path, "system.posix_acl_access"),
                "(none: " + std::string(std::strerror(ENODATA)) + ")");
      EXPECT_EQ(Stat(path).st_mode & 07777, 0640u);
    }
    EXPECT_EQ(ReadBytes(file), Processed(kOriginal));
  }
}

TEST(RunFileSafety, AnAttributeTheNewFileCannotTakeStopsItsSave) {
  struct Case {
    const char* what;
    Fault fault;
    const char* named;
    bool backupWritten;
  };
  const Case cases[] = {
      {"the copied backup", {FaultyCall::kSetAttribute, EOPNOTSUPP, 1, "user.origin", {}, true},
       "x.json_back", false},
      {"the result", {FaultyCall::kSetAttribute, EOPNOTSUPP, 2, "user.origin"}, "x.json", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", kOriginal);
    if (::setxattr(file.c_str(), "user.origin", "mod-kit", 7, 0) != 0) {
      GTEST_SKIP() << "the scratch folder's file system has no user attributes: "
                   << std::strerror(errno);
    }
    std::string message;
    {
      ScopedFault fault(c.fault);
      message = FileErrorOf(file);
    }
    EXPECT_EQ(message, (dir.path() / c.named).string() +
                           ": could not take the original's extended attribute user.origin "
                           "(Operation not supported); the file was left as it was");
    EXPECT_EQ(ReadBytes(file), kOriginal);
    EXPECT_EQ(fs::exists(dir.path() / "x.json_back"), c.backupWritten);
    EXPECT_EQ(Attribute(file, "user.origin"), "mod-kit");
    std::set<std::string> left{"x.json"};
    if (c.backupWritten) left.insert("x.json_back");
    EXPECT_EQ(Entries(dir.path()), left);
  }
}

// The list of attributes that cannot be read is no empty list: the file is
// not processed, and nothing is written.
TEST(RunFileSafety, AttributesThatCannotBeReadStopTheFile) {
  for (const int error : {EIO, ENOMEM, ERANGE}) {
    SCOPED_TRACE(error);
    TempDir dir;
    const fs::path file = dir.Write("x.json", kOriginal);
    dir.Write("x.json_back", "an older backup");
    std::string message;
    {
      ScopedFault fault({FaultyCall::kReadAttributes, error});
      message = FileErrorOf(file);
    }
    EXPECT_EQ(message, file.string() +
                           ": the file's extended attributes (its ACL among them) cannot be read (" +
                           std::strerror(error) +
                           "), so it was not processed: a rewrite would lose them");
    EXPECT_EQ(ReadBytes(file), kOriginal);
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), "an older backup");
  }
}

TEST(RunFileSafety, AnEditMadeWhileTheFileIsProcessedIsNeverOverwritten) {
  for (const bool linksRefused : {false, true}) {
    SCOPED_TRACE(linksRefused ? "copied backup" : "linked backup");
    TempDir dir;
    const fs::path file = dir.Write("x.json", kOriginal);
    const std::string edited = kOriginal + "\n";
    std::string message;
    {
      ScopedFault fault({FaultyCall::kDuringFsync, 0, 2, {}, [&] { test::WriteBytes(file, edited); },
                         linksRefused});
      message = FileErrorOf(file);
    }
    EXPECT_EQ(message, file.string() +
                           ": the file was changed by another program while it was being "
                           "processed, so it was not replaced; run again to process its new text");
    EXPECT_EQ(ReadBytes(file), edited);
    // A linked backup was the file itself, which the edit changed: the failed
    // save made it a copy of the text as it was read.
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), kOriginal);
    EXPECT_EQ(Stat(file).st_nlink, 1u);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

// The edit no identity of size and modification time shows: the same size,
// and the old modification time set back. Only the change time tells.
void EditKeepingSizeAndTime(const fs::path& file) {
  const struct stat before = Stat(file);
  std::string edited = ReadBytes(file);
  edited[edited.find("100")] = '7';
  test::WriteBytes(file, edited);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST(RunFileSafety, AnEditThatKeepsTheSizeAndSetsTheTimeBackIsNeverOverwritten) {
  struct Case {
    const char* what;
    FaultyCall moment;
    bool linksRefused;
  };
  const Case cases[] = {
      {"while the result is flushed, linked backup", FaultyCall::kDuringFsync, false},
      {"while the result is flushed, copied backup", FaultyCall::kDuringFsync, true},
      {"between the check and the swap, linked backup", FaultyCall::kBeforeExchange, false},
      {"between the check and the swap, copied backup", FaultyCall::kBeforeExchange, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", kOriginal);
    std::string edited = kOriginal;
    edited[edited.find("100")] = '7';
    std::string message;
    {
      ScopedFault fault({c.moment, 0, 2, {}, [&] { EditKeepingSizeAndTime(file); },
                         c.linksRefused});
      message = FileErrorOf(file);
    }
    EXPECT_EQ(message, file.string() +
                           ": the file was changed by another program while it was being "
                           "processed, so it was not replaced; run again to process its new text");
    EXPECT_EQ(ReadBytes(file), edited);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

// Two runs of one file at once: the other one's backup is the original itself,
// put at the backup's name while this one swapped its result in. The rename of
// this run's held name onto it then does nothing, and the name was left.
TEST(RunFileSafety, AnotherRunThatMadeTheOriginalTheBackupMeanwhileLeavesNoNameOfOurs) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", kOriginal);
  const fs::path backup = dir.Write("x.json_back", "an older backup");
  {
    ScopedFault fault({FaultyCall::kBeforeExchange, 0, 2, {}, [&] {
                         fs::remove(backup);
                         fs::create_hard_link(file, backup);
                       }});
    ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  }
  EXPECT_EQ(ReadBytes(backup), kOriginal);
  EXPECT_NE(ReadBytes(file), kOriginal);
  EXPECT_FALSE(fs::equivalent(file, backup));
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
}

TEST(RunFileSafety, WhereTheFileSystemCannotSwapFilesTheResultIsRenamedInPlace) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", kOriginal);
  {
    ScopedFault fault({FaultyCall::kExchange, kErrorNotSupported, 2});
    ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  }
  EXPECT_EQ(ReadBytes(file), Processed(kOriginal));
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), kOriginal);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
}

// Without a swap the original is checked after the rename: an edit in place
// made between the check and the rename went to it, and it takes the file's
// name back; the result is kept beside it, the backup holds the text read.
TEST(RunFileSafety, WithoutASwapAnEditFoundAfterTheRenameIsPutBack) {
  struct Case {
    const char* what;
    bool otherName;  // a file of two names: the backup is a copy
  };
  for (const Case& c : {Case{"linked backup", false}, Case{"copied backup", true}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", kOriginal);
    if (c.otherName) {
      ASSERT_EQ(::link(file.c_str(), (dir.path() / "other.json").c_str()), 0);
    }
    std::string edited = kOriginal;
    edited[edited.find("100")] = '7';
    std::string message;
    {
      ScopedFault fault({FaultyCall::kNoSwap, 0, 2, {}, [&] { EditKeepingSizeAndTime(file); }});
      message = FileErrorOf(file);
    }
    const fs::path result = dir.path() / "x.json.result-of-the-run";
    EXPECT_EQ(message, file.string() +
                           ": the file was changed by another program while it was being "
                           "replaced; the edit was put back as the file, and this run's result "
                           "is in " + result.string() + "; run again to process the new text");
    EXPECT_EQ(ReadBytes(file), edited);
    EXPECT_EQ(ReadBytes(result), Processed(kOriginal));
    const fs::path backup = dir.path() / "x.json_back";
    EXPECT_EQ(ReadBytes(backup), kOriginal);
    EXPECT_NE(Stat(backup).st_ino, Stat(file).st_ino);
    EXPECT_NE(Stat(result).st_ino, Stat(file).st_ino);
    std::set<std::string> names{"x.json", "x.json_back", "x.json.result-of-the-run"};
    if (c.otherName) names.insert("other.json");
    EXPECT_EQ(Entries(dir.path()), names);
    // The next run processes the edit.
    ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
    EXPECT_EQ(ReadBytes(backup), edited);
  }
}

// A program that holds the file open (here a second open of it) may write to
// it after the run, into the original: the backup is then a copy, whether it
// had the file open before the run or opened it during the save, so that the
// write changes no backup.
TEST(RunFileSafety, AWriteByAProgramThatHoldsTheFileOpenChangesNoBackup) {
  struct Case {
    const char* what;
    FaultyCall moment;  // kNone: opened before the run
  };
  const Case cases[] = {
      {"open before the run", FaultyCall::kNone},
      {"opened while the result is flushed", FaultyCall::kDuringFsync},
      {"opened just before a rename without a swap", FaultyCall::kNoSwap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", kOriginal);
    const ino_t original = Stat(file).st_ino;
    int other = -1;
    const auto open = [&] { other = ::open(file.c_str(), O_RDWR | O_CLOEXEC); };
    if (c.moment == FaultyCall::kNone) open();
    RunResult result;
    {
      ScopedFault fault({c.moment, 0, 2, {}, open});
      result = RunCreatureFile(file, RunOptions{});
    }
    ASSERT_GE(other, 0) << std::strerror(errno);
    ASSERT_EQ(ReasonOf(result), kNotRefused);
    EXPECT_EQ(result.changes.warnings, std::vector<std::string>{});
    ASSERT_EQ(::pwrite(other, "{}", 2, 0), 2);
    ::close(other);
    const fs::path backup = dir.path() / "x.json_back";
    EXPECT_EQ(ReadBytes(backup), kOriginal);
    EXPECT_NE(Stat(backup).st_ino, original);
    EXPECT_EQ(ReadBytes(file), Processed(kOriginal));
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

// The backup is the original itself: its inode, and so its owner, mode, ACL
// and times, by construction.
TEST(RunFileSafety, TheBackupIsTheUntouchedOriginal) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", kOriginal);
  const ino_t original = Stat(file).st_ino;
  ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  EXPECT_EQ(Stat(dir.path() / "x.json_back").st_ino, original);
  EXPECT_EQ(Stat(dir.path() / "x.json_back").st_nlink, 1u);
  EXPECT_NE(Stat(file).st_ino, original);
  // A refused file stays, and may be edited later: its backup is a copy.
  const fs::path refused = dir.Write("y.json", "{ \"level\" : 1 }\n");
  ASSERT_NE(ReasonOf(RunCreatureFile(refused, RunOptions{})), kNotRefused);
  EXPECT_NE(Stat(dir.path() / "y.json_back").st_ino, Stat(refused).st_ino);
}

// The backup is never a second name of the file: a save that fails before the
// result is in place leaves the file as it was and makes the backup a copy of
// it; an edit in place that is put back after the swap went to the backup
// too, which then becomes a copy of the text that was read.
TEST(RunFileSafety, AFailedSaveLeavesTheBackupACopyOfItsOwn) {
  std::string edited = kOriginal;
  edited[edited.find("100")] = '7';
  const std::string leftAsItWas = "; the file was left as it was";
  const std::string changed =
      ": the file was changed by another program while it was being processed, so it was not "
      "replaced; run again to process its new text";
  struct Case {
    const char* what;
    Fault fault;
    const char* named;    // the file the message names
    std::string detail;
    const char* oldText;  // a name that still has the old text besides the backup, or ""
    bool olderBackup;     // the backup could not be made: the older one stays
  };
  const auto edit = [](const fs::path& file, const std::string& bytes) {
    return [file, bytes] { test::WriteBytes(file, bytes); };
  };
  TempDir dir;
  const fs::path file = dir.path() / "x.json";
  const Case cases[] = {
      {"the disk is full when the result is written", {FaultyCall::kWrite, ENOSPC, 2}, "x.json",
       ": could not be written: the disk is full (No space left on device)" + leftAsItWas,
       "x.json", false},
      {"the result cannot be flushed", {FaultyCall::kFsync, EIO, 2}, "x.json",
       ": could not be written: Input/output error" + leftAsItWas, "x.json", false},
      {"the swap is refused", {FaultyCall::kExchange, EACCES, 2}, "x.json",
       ": could not be replaced (Permission denied)" + leftAsItWas, "x.json", false},
      {"the file swapped out cannot be read", {FaultyCall::kReadSwappedOut, EIO, 2}, "x.json",
       ": cannot be examined before it is replaced (Input/output error)" + leftAsItWas,
       "x.json", false},
      {"an edit in place is put back",
       {FaultyCall::kBeforeExchange, 0, 2, {}, edit(file, edited)}, "x.json", changed, "", false},
      {"an edit that cannot be put back",
       {FaultyCall::kPutBack, EIO, 2, {}, edit(file, edited)}, "x.json",
       ": the file was changed by another program while it was being replaced, and the edit "
       "could not be put back (Input/output error); the edited text is in " +
           (dir.path() / "x.json.edit-by-another-program").string(),
       "", false},
      {"the backup's rename is refused once the result is in place",
       {FaultyCall::kMoveToBackup, EBUSY, 2}, "x.json_back",
       ": could not be replaced (Device or resource busy)" + leftAsItWas, "x.json", true},
      {"the disk is full for the copy too", {FaultyCall::kWrite, ENOSPC, 0}, "x.json",
       ": could not be written: the disk is full (No space left on device)" + leftAsItWas,
       "x.json", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : Entries(dir.path())) fs::remove(dir.path() / name);
    test::WriteBytes(file, kOriginal);
    dir.Write("x.json_back", "an older backup");
    std::string message;
    {
      ScopedFault fault(c.fault);
      message = FileErrorOf(file);
    }
    EXPECT_EQ(message, (dir.path() / c.named).string() + c.detail);
    if (*c.oldText) {
      EXPECT_EQ(ReadBytes(dir.path() / c.oldText), kOriginal);
    }
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), c.olderBackup ? "an older backup" : kOriginal);
    // No other name stands for the backup's file, nor for the creature file's.
    const ino_t backup = Stat(dir.path() / "x.json_back").st_ino;
    EXPECT_EQ(Stat(dir.path() / "x.json_back").st_nlink, 1u);
    EXPECT_EQ(Stat(file).st_nlink, 1u);
    for (const std::string& name : Entries(dir.path())) {
      if (name == "x.json_back") continue;
      EXPECT_NE(Stat(dir.path() / name).st_ino, backup) << name;
    }
  }
}

TEST(RunFileSafety, ARunByAnotherUserIsRefusedBeforeAnythingIsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  constexpr uid_t kAlice = 4322;
  constexpr uid_t kDave = 4321;
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const fs::path file = dir.Write("a.json", kOriginal);
  ASSERT_EQ(::chown(file.c_str(), kAlice, kAlice), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);  // dave may write it
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string reason = "could not become dave";
    if (::setgroups(0, nullptr) == 0 && ::setgid(kDave) == 0 && ::setuid(kDave) == 0) {
      try {
        reason = ReasonOf(RunCreatureFile(file, RunOptions{}));
      } catch (const std::exception& error) {
        reason = error.what();
      }
    }
    const bool written = ::write(ends[1], reason.data(), reason.size()) ==
                         static_cast<ssize_t>(reason.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(ends[1]);
  std::string reason;
  char buffer[512];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
    reason.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Users without a name are shown by their numbers.
  EXPECT_EQ(reason,
            "a.json belongs to 4322:4322; a rewrite by 4321 would become 4321's. Run as 4322 or "
            "as root");
  EXPECT_EQ(ReadBytes(file), kOriginal);
  EXPECT_EQ(Stat(file).st_uid, kAlice);
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"a.json"});
}

TEST(RunFileSafety, TemporaryFilesAKilledRunLeftAreRemovedOnceAMinuteOld) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", kOriginal);
  const fs::path stale = dir.Write(".quilvex-abcd1234.tmp", "left by a killed run");
  const fs::path fresh = dir.Write(".quilvex-efgh5678.tmp", "a run still going");
  const fs::path other = dir.Write(".quilvex-notours.tmp", "not of our pattern");
  // where a swap in two steps (on Windows) keeps the file it moved out
  const fs::path swapped = dir.Write(".quilvex-ijkl9012.tmp~", "left by a killed swap");
  const fs::path twice = dir.Write(".quilvex-mnop3456.tmp~~", "not of our pattern");
  {
    Fault aging{FaultyCall::kNone, 0};
    for (const fs::path& aged : {stale, other, swapped, twice}) {
      aging.aged.push_back(aged.filename());
    }
    ScopedFault fault(aging);
    ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  }
  // the file an older swap moved out may be the only copy of a text: it stays
  EXPECT_EQ(Entries(dir.path()),
            (std::set<std::string>{"x.json", "x.json_back", ".quilvex-efgh5678.tmp",
                                   ".quilvex-notours.tmp", ".quilvex-mnop3456.tmp~~",
                                   "quilvex-ijkl9012.text-before-a-stopped-run"}));
  EXPECT_EQ(ReadBytes(dir.path() / "quilvex-ijkl9012.text-before-a-stopped-run"),
            "left by a killed swap");
}

// A live save gives the original names of the temporary pattern (the backup's
// link before its rename, the file swapped out of its place), and they carry
// its old modification time: another run in the same folder must not take
// them for a killed run's. Making a link sets the change time.
TEST(RunFileSafety, AFreshLinkOfAnOldFileIsNoKilledRunsTemporaryFile) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", kOriginal);
  const fs::path other = dir.Write("y.json", kOriginal);
  const struct timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), old, 0), 0);
  const fs::path link = dir.path() / ".quilvex-abcd1234.tmp";
  fs::create_hard_link(other, link);
  ASSERT_LT(Stat(link).st_mtime, ::time(nullptr) - 60);
  ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back", "y.json",
                                                        ".quilvex-abcd1234.tmp"}));
  EXPECT_EQ(ReadBytes(link), kOriginal);
}

// A file named through a link is saved in its target's folder, where a killed
// run left its temporary files as well; its backup goes beside the link.
TEST(RunFileSafety, TemporaryFilesBesideALinkedFilesTargetAreRemovedToo) {
  TempDir dir;
  fs::create_directory(dir.path() / "mod");
  fs::create_directory(dir.path() / "store");
  dir.Write("store/x.json", kOriginal);
  dir.Write("store/.quilvex-abcd1234.tmp", "left by a killed run");
  const fs::path link = dir.path() / "mod" / "x.json";
  fs::create_symlink("../store/x.json", link);
  {
    ScopedFault fault({FaultyCall::kNone, 0, 1, {}, {}, false, {".quilvex-abcd1234.tmp"}});
    ASSERT_EQ(ReasonOf(RunCreatureFile(link, RunOptions{})), kNotRefused);
  }
  EXPECT_EQ(Entries(dir.path() / "store"), std::set<std::string>{"x.json"});
  EXPECT_EQ(Entries(dir.path() / "mod"), (std::set<std::string>{"x.json", "x.json_back"}));
}

// Every name is taken relative to the open folder, so a path near the
// system's limit is saved as any other; the temporary names are short.
TEST(RunFileSafety, APathNearTheSystemsLimitAndALongNameAreSaved) {
  TempDir dir;
  fs::path folder = dir.path();
  while (folder.string().size() < 4085 - 250 - 2) {
    const std::size_t room = 4085 - 250 - 2 - folder.string().size();
    folder /= std::string(std::min<std::size_t>(room, 200), 'f');
    fs::create_directory(folder);
  }
  const std::string name = std::string(250 - 5, 'n') + ".json";  // its backup: 255 bytes
  const fs::path file = folder / name;
  test::WriteBytes(file, kOriginal);
  ASSERT_GE(file.string().size(), 4077u);
  ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  EXPECT_EQ(ReadBytes(file), Processed(kOriginal));
  EXPECT_EQ(ReadBytes(BackupPath(file)), kOriginal);
  EXPECT_EQ(Entries(folder), (std::set<std::string>{name, name + "_back"}));
}

// The longest name the file system of folder takes, as the system says it.
std::size_t NameMax(const fs::path& folder) {
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  EXPECT_GT(longest, 5) << folder;
  return static_cast<std::size_t>(longest);
}

// A name of the given length in bytes that ends in ".json".
std::string NameOfLength(std::size_t length) { return std::string(length - 5, 'n') + ".json"; }

// "_back" makes a name 5 bytes longer: one that is then beyond the file
// system's limit (251 to 255 bytes where that is 255) is refused before its
// backup, and 5 bytes less is the longest that is processed.
TEST(RunFileSafety, ANameWithNoRoomForItsBackupIsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  const std::size_t limit = NameMax(dir.path());
  for (const std::size_t length : {limit - 4, limit - 2, limit}) {
    SCOPED_TRACE(length);
    TempDir run;
    const fs::path file = run.Write(NameOfLength(length), kOriginal);
    const fs::path older = run.Write("older.json_back", "an older backup");
    const RunResult result = RunCreatureFile(file, RunOptions{});
    EXPECT_EQ(ReasonOf(result),
              "its backup's name (this name followed by \"_back\") would be " +
                  std::to_string(length + 5) + " bytes long, more than the " +
                  std::to_string(limit) +
                  " bytes the file system allows for a name, so nothing was written; rename the "
                  "file to at most " + std::to_string(limit - 5) + " bytes and run again");
    EXPECT_EQ(ReadBytes(file), kOriginal);
    EXPECT_EQ(ReadBytes(older), "an older backup");
    EXPECT_EQ(Entries(run.path()), (std::set<std::string>{file.filename(), "older.json_back"}));
  }
  const fs::path longest = dir.Write(NameOfLength(limit - 5), kOriginal);
  ASSERT_EQ(ReasonOf(RunCreatureFile(longest, RunOptions{})), kNotRefused);
  EXPECT_EQ(ReadBytes(longest), Processed(kOriginal));
  EXPECT_EQ(ReadBytes(BackupPath(longest)), kOriginal);
  // A dry run writes no backup, so the name stands in no one's way.
  TempDir dry;
  const fs::path file = dry.Write(NameOfLength(limit), kOriginal);
  EXPECT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{false, false})), kNotRefused);
  EXPECT_EQ(Entries(dry.path()), std::set<std::string>{file.filename()});
}

// An edit that landed during the swap and cannot be put back waits at a
// temporary name, which a later run would remove: it is given a lasting one
// beside the file, never in place of an earlier one, and the message names it.
TEST(RunFileSafety, AnEditThatCannotBePutBackIsKeptUnderALastingName) {
  const std::size_t limit = NameMax(TempDir().path());
  const std::string kept = ".edit-by-another-program";
  struct Case {
    const char* what;
    std::string name;       // the creature file's
    const char* earlier;    // a name that keeps an earlier edit, "" for none
    std::string keptName;   // where the edit is kept
  };
  const std::string longest = NameOfLength(limit - 5);
  const Case cases[] = {
      {"a file of a short name", "x.json", "", "x.json" + kept},
      {"an earlier edit is kept too", "x.json", "x.json.edit-by-another-program",
       "x.json" + kept + "-2"},
      {"a name as long as its backup's allows", longest, "",
       longest.substr(0, limit - kept.size()) + kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write(c.name, kOriginal);
    std::set<std::string> left{c.name, c.name + "_back", c.keptName};
    if (*c.earlier) {
      dir.Write(c.earlier, "an earlier edit");
      left.insert(c.earlier);
    }
    std::string edited = kOriginal;
    edited[edited.find("100")] = '7';
    std::string message;
    {
      ScopedFault fault({FaultyCall::kPutBack, EIO, 2, {}, [&] { test::WriteBytes(file, edited); },
                         true});
      message = FileErrorOf(file);
    }
    EXPECT_EQ(message, file.string() +
                           ": the file was changed by another program while it was being "
                           "replaced, and the edit could not be put back (Input/output error); "
                           "the edited text is in " + (dir.path() / c.keptName).string());
    EXPECT_EQ(ReadBytes(dir.path() / c.keptName), edited);
    EXPECT_EQ(ReadBytes(file), Processed(kOriginal));
    EXPECT_EQ(ReadBytes(dir.path() / (c.name + "_back")), kOriginal);
    if (*c.earlier) {
      EXPECT_EQ(ReadBytes(dir.path() / c.earlier), "an earlier edit");
    }
    EXPECT_EQ(Entries(dir.path()), left);
    // Nor does a later run take it for a killed run's temporary file.
    {
      ScopedFault fault({FaultyCall::kNone, 0, 1, {}, {}, false, {c.keptName}});
      ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
    }
    EXPECT_EQ(ReadBytes(dir.path() / c.keptName), edited);
  }
}

// Where even the lasting name cannot be given, the message says where the
// edit waits and that a later run would remove it.
TEST(RunFileSafety, AnEditThatCannotBeKeptUnderALastingNameIsSaidToBeAtRisk) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", kOriginal);
  std::string edited = kOriginal;
  edited[edited.find("100")] = '7';
  std::string message;
  {
    ScopedFault fault({FaultyCall::kKeepEdit, EIO, 2, {}, [&] { test::WriteBytes(file, edited); },
                       true});
    message = FileErrorOf(file);
  }
  std::set<std::string> left = Entries(dir.path());
  std::string temp;
  for (const std::string& name : left) {
    if (name.rfind(".quilvex-", 0) == 0) temp = name;
  }
  ASSERT_FALSE(temp.empty()) << message;
  EXPECT_EQ(left, (std::set<std::string>{"x.json", "x.json_back", temp}));
  EXPECT_EQ(message,
            file.string() +
                ": the file was changed by another program while it was being replaced, and the "
                "edit could not be put back (Input/output error); the edited text is in " +
                (dir.path() / temp).string() +
                ", which could not be renamed (Input/output error): move it elsewhere before the "
                "next run in this folder, which removes such files after a minute");
  EXPECT_EQ(ReadBytes(dir.path() / temp), edited);
}

// A path of exactly `length` bytes in dir whose file name is `nameLength` bytes.
fs::path PathOfLength(const fs::path& dir, std::size_t length, std::size_t nameLength) {
  fs::path folder = dir;
  std::size_t left = length - dir.string().size() - 1 - nameLength;  // folders and their slashes
  while (left > 1) {
    std::size_t part = std::min<std::size_t>(200, left - 1);
    if (left - 1 - part == 1) --part;  // no folder's name is 0 bytes long
    folder /= std::string(part, 'f');
    fs::create_directory(folder);
    left -= part + 1;
  }
  const fs::path file = folder / NameOfLength(nameLength);
  EXPECT_EQ(file.string().size(), length);
  return file;
}

// A descriptor of name in folder, opened relative to it: its path may be
// longer than open() takes.
class OpenedIn {
 public:
  OpenedIn(const fs::path& folder, const std::string& name, int flags) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(dir, 0) << folder;
    fd_ = ::openat(dir, name.c_str(), flags | O_CLOEXEC, 0644);
    EXPECT_GE(fd_, 0) << name;
    ::close(dir);
  }
  ~OpenedIn() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenedIn(const OpenedIn&) = delete;
  OpenedIn& operator=(const OpenedIn&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

std::string ReadIn(const fs::path& folder, const std::string& name) {
  const OpenedIn file(folder, name, O_RDONLY);
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; file.fd() >= 0 && (got = ::read(file.fd(), buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

void WriteIn(const fs::path& folder, const std::string& name, const std::string& bytes) {
  const OpenedIn file(folder, name, O_WRONLY | O_CREAT | O_TRUNC);
  EXPECT_EQ(::write(file.fd(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The paths at both ends of the range below what open() takes (4,096 bytes
// with its end, on Linux) are saved, and so are paths beyond it whose folder
// is within it: every name is taken relative to the open folder.
TEST(RunFileSafety, PathsAtTheEdgesOfTheSystemsLimitAreSaved) {
  const std::size_t pathMax = static_cast<std::size_t>(::pathconf("/", _PC_PATH_MAX));
  for (const std::size_t length : {pathMax - 19, pathMax - 1, pathMax, pathMax + 4}) {
    SCOPED_TRACE(length);
    TempDir dir;
    const fs::path file = PathOfLength(dir.path(), length, 250);
    const fs::path folder = file.parent_path();
    const std::string name = file.filename().string();
    WriteIn(folder, name, kOriginal);
    ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
    EXPECT_EQ(ReadIn(folder, name), Processed(kOriginal));
    EXPECT_EQ(ReadIn(folder, name + "_back"), kOriginal);
    EXPECT_EQ(Entries(folder), (std::set<std::string>{name, name + "_back"}));
  }
}

bool HasUnnamedFiles(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Runs the file in a child process that is killed while save `save` flushes its
// temporary file, as a crash or a power loss would end it.
void RunKilledDuringSave(const fs::path& file, int save, bool linksRefused) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ScopedFault fault(
        {FaultyCall::kDuringFsync, 0, save, {}, [] { ::raise(SIGKILL); }, linksRefused});
    RunCreatureFile(file, RunOptions{});
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

// A run killed while it writes leaves the file as it was, its backup absent
// or a copy, and at most the original's held name (a second name of the
// file, never the backup's); the next run removes that name at once and
// leaves the file and its backup, two files.
TEST(RunFileSafety, AKilledRunLeavesTheFileAsItWasAndTheNextRunCleansUp) {
  struct Case {
    int save;
    bool linksRefused;
    std::set<std::string> left;  // besides at most one held name of the file
  };
  const Case cases[] = {{1, true, {"x.json"}},
                        {2, true, {"x.json", "x.json_back"}},
                        {2, false, {"x.json"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save);
    TempDir dir;
    if (!HasUnnamedFiles(dir.path())) {
      GTEST_SKIP() << "the scratch folder's file system has no unnamed files (O_TMPFILE)";
    }
    const fs::path file = dir.Write("x.json", kOriginal);
    RunKilledDuringSave(file, c.save, c.linksRefused);
    std::set<std::string> left = Entries(dir.path());
    for (const std::string& name : Entries(dir.path())) {
      if (name.starts_with(".quilvex-") && name.ends_with(".old")) {
        EXPECT_EQ(Stat(dir.path() / name).st_ino, Stat(file).st_ino) << name;
        left.erase(name);
      }
    }
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(ReadBytes(file), kOriginal);
    if (fs::exists(dir.path() / "x.json_back")) {
      EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), kOriginal);
      EXPECT_NE(Stat(dir.path() / "x.json_back").st_ino, Stat(file).st_ino);
    }
    ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
    EXPECT_EQ(ReadBytes(file), Processed(kOriginal));
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), kOriginal);
    EXPECT_EQ(Stat(file).st_nlink, 1u);
    EXPECT_EQ(Stat(dir.path() / "x.json_back").st_nlink, 1u);
  }
}

// An older version linked the backup before the save: a stop then left the
// backup a second name of the file. The next run makes it a file of its own
// before anything else, and saves as always.
TEST(RunFileSafety, ABackupLeftAsASecondNameOfItsFileBecomesAFileOfItsOwn) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", kOriginal);
  fs::create_hard_link(file, dir.path() / "x.json_back");
  ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  EXPECT_EQ(ReadBytes(file), Processed(kOriginal));
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), kOriginal);
  EXPECT_EQ(Stat(file).st_nlink, 1u);
  EXPECT_EQ(Stat(dir.path() / "x.json_back").st_nlink, 1u);
}

// The one moment that no order of calls avoids: after the swap, before the
// original takes the backup's name, only names of ours hold the old text. A
// run a minute later gives it a lasting name instead of removing it; a
// result that never took a file's place goes, as does a name of a file that
// has others.
TEST(RunFileSafety, TheOldTextOnlyStoppedRunNamesHoldIsKeptUnderALastingName) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", Processed(kOriginal));
  const fs::path held = dir.Write(".quilvex-abcd1234.old", kOriginal);
  const fs::path swapped = dir.path() / ".quilvex-abcd1234.tmp";
  fs::create_hard_link(held, swapped);
  const fs::path result = dir.Write(".quilvex-efgh5678.tmp", "a result never put in place");
  const fs::path other = dir.Write("y.json", kOriginal);
  const fs::path otherHeld = dir.path() / ".quilvex-ijkl9012.old";
  fs::create_hard_link(other, otherHeld);
  {
    Fault aging{FaultyCall::kNone, 0};
    for (const fs::path& aged : {held, swapped, result, otherHeld}) {
      aging.aged.push_back(aged.filename());
    }
    ScopedFault fault(aging);
    ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  }
  EXPECT_EQ(Entries(dir.path()),
            (std::set<std::string>{"x.json", "x.json_back", "y.json",
                                   "quilvex-abcd1234.text-before-a-stopped-run"}));
  EXPECT_EQ(ReadBytes(dir.path() / "quilvex-abcd1234.text-before-a-stopped-run"), kOriginal);
  EXPECT_EQ(Stat(other).st_nlink, 1u);
}

// The swap leaves the original at a temporary name besides the backup's; a
// removal of it that fails is said.
TEST(RunFileSafety, ASwappedOutNameThatCannotBeRemovedIsSaid) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", kOriginal);
  RunResult result;
  {
    ScopedFault fault({FaultyCall::kRemoveSwapped, EIO});
    result = RunCreatureFile(file, RunOptions{});
  }
  ASSERT_EQ(ReasonOf(result), kNotRefused);
  std::string left;
  for (const std::string& name : Entries(dir.path())) {
    if (name != "x.json" && name != "x.json_back") left = name;
  }
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(result.changes.warnings,
            std::vector<std::string>{"was saved, but the temporary name " +
                                     (dir.path() / left).string() +
                                     " of its backup could not be removed (Input/output error); "
                                     "the next run in this folder removes it after a minute"});
  EXPECT_EQ(Stat(dir.path() / left).st_ino, Stat(dir.path() / "x.json_back").st_ino);
  EXPECT_EQ(ReadBytes(file), Processed(kOriginal));
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), kOriginal);
  // of the pattern the cleanup of stopped runs removes (a process cleans a folder once)
  EXPECT_TRUE(left.starts_with(".quilvex-") && left.ends_with(".tmp") && left.size() == 21) << left;
}

TEST(RunFileSafety, WithoutUnnamedFilesEachSaveUsesANamedOneAndRemovesIt) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", kOriginal);
  {
    ScopedFault fault({FaultyCall::kNoUnnamed, 0});
    ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  }
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), kOriginal);
  EXPECT_EQ(ReadBytes(file), Processed(kOriginal));
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
}

TEST(RunFileSafety, EveryFailureOfASaveIsAnErrorThatNamesTheFile) {
  struct Case {
    const char* what;
    Fault fault;
    const char* named;  // the file the message names
    const char* detail;
    const char* backup;  // what the backup holds afterwards
    bool processed;      // whether the creature file holds the new text
  };
  const Case cases[] = {
      {"the folder of a copied backup cannot be flushed",
       {FaultyCall::kFolderFsync, EIO, 1, {}, {}, true},
       "x.json_back",
       ": was saved, but its folder {dir} could not be flushed to the disk (Input/output "
       "error), so the save may not survive a power loss",
       "original",
       false},
      {"the folder of the creature file cannot be flushed",
       {FaultyCall::kFolderFsync, EIO, 2},
       "x.json",
       ": was saved, but its folder {dir} could not be flushed to the disk (Input/output "
       "error), so the save may not survive a power loss",
       "original",
       true},
      {"the unnamed file cannot be named",
       {FaultyCall::kLink, EIO, 2},
       "x.json",
       ": could not be written: Input/output error; the file was left as it was",
       "original",
       false},
      {"this user may not write the file",
       {FaultyCall::kAccess, EACCES},
       "x.json",
       ": this user may not write the file (Permission denied), so it was not replaced",
       "older",
       false},
      {"the file cannot be looked at before it is replaced",
       {FaultyCall::kIdentifyName, EIO, 2},
       "x.json",
       ": cannot be examined before it is replaced (Input/output error); the file was left as "
       "it was",
       "original",
       false},
      {"the file swapped out of its place cannot be read to compare it",
       {FaultyCall::kReadSwappedOut, EIO, 2},
       "x.json",
       ": cannot be examined before it is replaced (Input/output error); the file was left as "
       "it was",
       "original",
       false},
      {"the details of the file cannot be read",
       {FaultyCall::kFstat, EIO, 1},
       "x.json",
       ": the file's details cannot be read (Input/output error), so it was not read",
       "older",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", kOriginal);
    dir.Write("x.json_back", "an older backup");
    std::string message;
    {
      ScopedFault fault(c.fault);
      message = FileErrorOf(file);
    }
    std::string detail = c.detail;
    const std::size_t at = detail.find("{dir}");
    if (at != std::string::npos) detail.replace(at, 5, dir.path().string());
    EXPECT_EQ(message, (dir.path() / c.named).string() + detail);
    EXPECT_EQ(ReadBytes(file), c.processed ? Processed(kOriginal) : kOriginal);
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"),
              std::string(c.backup) == "original" ? kOriginal : "an older backup");
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

TEST(RunFileSafety, AnEmptyPathNamesItself) {
  try {
    RunCreatureFile(fs::path(), RunOptions{});
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), "'': the path is empty, so it names no file");
  }
}

TEST(RunFileSafety, AHardLinkedFileIsSplitFromItsOtherNamesWithAWarning) {
  struct Case {
    int otherNames;
    const char* warning;
  };
  const Case cases[] = {
      {1,
       "the file had 1 other name (hard link); the save gave this name a file of its own, "
       "and the other names keep the old text"},
      {2,
       "the file had 2 other names (hard links); the save gave this name a file of its own, "
       "and the other names keep the old text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.otherNames);
    TempDir dir;
    const fs::path file = dir.Write("x.json", kOriginal);
    std::vector<fs::path> others;
    for (int i = 0; i < c.otherNames; ++i) {
      others.push_back(dir.path() / ("copy" + std::to_string(i) + ".json"));
      fs::create_hard_link(file, others.back());
    }
    const RunResult result = RunCreatureFile(file, RunOptions{});
    ASSERT_EQ(ReasonOf(result), kNotRefused);
    EXPECT_EQ(result.changes.warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(ReadBytes(file), Processed(kOriginal));
    for (const fs::path& other : others) EXPECT_EQ(ReadBytes(other), kOriginal);
  }
}

// The process's address space in use, in bytes (VmSize).
std::size_t AddressSpace() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmSize:") {
      std::size_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(RunFileSafety, RunningOutOfMemoryIsAnErrorThatNamesTheFile) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer's allocator ends the process instead of throwing "
                    "std::bad_alloc under a memory limit";
  }
  if (std::string_view(QUILVEX_CLI_LAUNCHER) != "") {
    GTEST_SKIP() << "under an emulator the memory limit is the emulator's, which maps "
                    "memory of its own";
  }
  TempDir dir;
  const fs::path file = dir.Write("x.json", kOriginal + std::string(32 * 1024 * 1024 - 1000, '\n'));
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Room for much less than the file: its bytes alone do not fit.
    const rlimit limit{AddressSpace() + 16 * 1024 * 1024, RLIM_INFINITY};
    std::string message = "the limit could not be set";
    if (::setrlimit(RLIMIT_AS, &limit) == 0) {
      message = FileErrorOf(file);
    }
    const bool written = ::write(ends[1], message.data(), message.size()) ==
                         static_cast<ssize_t>(message.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(ends[1]);
  std::string message;
  char buffer[512];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(message, file.string() +
                         ": there was not enough memory to process the file; close other "
                         "programs and run again");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"x.json"});
}

}  // namespace
}  // namespace quilvex
