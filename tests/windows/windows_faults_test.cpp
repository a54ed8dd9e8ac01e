// A run on Windows against saves that fail, through the file calls: whatever
// goes wrong, the whole message says so, the creature file keeps its bytes, an
// older backup survives a failed backup save and no temporary file is left.
#include <errno.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/file_run.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/file_faults.h"
#include "tests/support/messages.h"
#include "tests/support/temp_dir.h"
#include "text/text_errors.h"
#include "files/windows_api.h"

#include <aclapi.h>
#include <sddl.h>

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

// The C run-time's words for an error: Windows and wine word some differently.
std::string Text(int error) { return std::strerror(error); }

// Runs the file with default options and gives back the FileError's whole message. An exception of
// another type is not caught here and fails the calling test.
std::string RunExpectingFileError(const fs::path& file) {
  try {
    RunCreatureFile(file, RunOptions{});
  } catch (const FileError& error) {
    // The words are copied into the returned string, since what() points into an exception that is
    // gone after the handler.
    return error.what();
  }
  // A run that wrongly succeeds is recorded as a failure without stopping the test, so the caller
  // still checks the message, now empty, and the files.
  ADD_FAILURE() << "no FileError";
  return {};
}

// The names the file has (hard links).
DWORD LinkCount(const fs::path& file) {
  // Access 0 asks for the file's details only, not its content, and the full share mode keeps this
  // handle from shutting out others.
  const HANDLE handle = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                    FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
  // Zeroed first, so a failed query gives 0 links, a count that no check for 1 accepts.
  BY_HANDLE_FILE_INFORMATION details{};
  EXPECT_TRUE(GetFileInformationByHandle(handle, &details)) << GetLastError();
  CloseHandle(handle);
  return details.nNumberOfLinks;
}

// A fault in the backup's copy: the file system refuses hard links.
Fault InCopiedBackup(FaultyCall call, int error) { return Fault{call, error, 1, {}, {}, true}; }

TEST(WindowsFaults, ASaveThatFailsLeavesEveryFileAsItWas) {
  struct Case {
    const char* what;
    Fault fault;
    std::string message;  // after the path of the file it names
  };
  const Case cases[] = {
      {"the original cannot take the backup's name once the result is in place",
       {FaultyCall::kMoveToBackup, EACCES, 1},
       "could not be replaced (" + Text(EACCES) + "); the file was left as it was"},
      {"disk full writing the backup",
       InCopiedBackup(FaultyCall::kWrite, ENOSPC),
       "could not be written: the disk is full (" + Text(ENOSPC) +
           "); the file was left as it was"},
      {"disk takes no more bytes",
       InCopiedBackup(FaultyCall::kWrite, 0),
       "could not be written: the disk is full (" + Text(ENOSPC) +
           "); the file was left as it was"},
      {"flush of the backup fails",
       InCopiedBackup(FaultyCall::kFsync, EIO),
       "could not be written: " + Text(EIO) + "; the file was left as it was"},
      {"move of the copied backup refused",
       InCopiedBackup(FaultyCall::kRename, EACCES),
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
      {"the copied backup cannot take the original's access list",
       Fault{FaultyCall::kSetAttribute, EACCES, 1, "security descriptor", {}, true},
       "could not be given the original's access list, which says who may read and write it (" +
           Text(EACCES) + "); the file was left as it was"},
      {"the result cannot take the original's access list",
       {FaultyCall::kSetAttribute, EACCES, 2, "security descriptor"},
       "could not be given the original's access list, which says who may read and write it (" +
           Text(EACCES) + "); the file was left as it was"},
      {"the result cannot replace the file",
       {FaultyCall::kExchange, EXDEV, 2},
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
    // A backup made as the original's link is made a copy when the save fails,
    // so that an edit of the file in place does not change it too.
    EXPECT_EQ(LinkCount(file), 1u);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

// Links are refused as well, so the backup needs a temporary file, and making that one fails. No
// older backup exists here, unlike in the test above.
TEST(WindowsFaults, NoTemporaryFileInTheFolderStopsTheBackup) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  std::string message;
  {
    ScopedFault fault(InCopiedBackup(FaultyCall::kMakeTemp, EACCES));
    message = RunExpectingFileError(file);
  }
  // The path named first is the backup's, although no such file exists yet; the folder that
  // refused the new file follows it.
  EXPECT_EQ(message, BackupPath(file).string() + ": no file can be created in its folder " +
                         dir.path().string() + " (" + Text(EACCES) +
                         "); the file was left as it was");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"x.json"});
}

// The file is read before anything is written, so a fault in opening or reading it must leave the
// folder without a backup.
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

// A write may take fewer bytes than it was given without being an error; the save has to go on
// with the rest until all are written.
TEST(WindowsFaults, ShortWritesStillSaveEveryByte) {
  TempDir dir;
  const std::string original = Join(CreatureLines(), "\r\n");
  const fs::path file = dir.Write("x.json", original);
  RunResult result;
  {
    ScopedFault fault({FaultyCall::kShortWrite, 0});
    result = RunCreatureFile(file, RunOptions{});
  }
  EXPECT_EQ(ReasonOf(result), kNotRefused);
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), original);
  // A second run without the fault, in a folder of its own, supplies the expected bytes, so the
  // test does not spell out the result's text.
  TempDir plain;
  RunCreatureFile(plain.Write("x.json", original), RunOptions{});
  EXPECT_EQ(ReadBytes(file), ReadBytes(plain.path() / "x.json"));
}

// The read-only mark has to be noticed before the backup is touched, or the older backup would be
// lost for a run that changes nothing.
TEST(WindowsFaults, AReadOnlyFileIsNotReplacedAndGetsNoBackup) {
  const std::string original = Join(CreatureLines());
  TempDir dir;
  const fs::path file = dir.Write("x.json", original);
  const fs::path backup = dir.Write("x.json_back", "an older backup");
  // Set after the text is written, since Windows refuses to open a read-only file for writing.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(RunExpectingFileError(file),
            file.string() +
                ": the file is read-only, so it was not replaced; make it writable and run again");
  EXPECT_EQ(ReadBytes(file), original);
  EXPECT_EQ(ReadBytes(backup), "an older backup");
  // The run must not clear the mark to get its way; it has to be there still after the refusal.
  EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
}

// The read-only mark protects the creature file but not an old backup: here the run has to succeed
// and put the new backup in its place.
TEST(WindowsFaults, AReadOnlyOldBackupIsReplaced) {
  // The backup can come about in two ways, as a link to the original or as a copy, and each has to
  // get past the old one.
  for (const bool linksRefused : {false, true}) {
    SCOPED_TRACE(linksRefused ? "copied backup" : "linked backup");
    const std::string original = Join(CreatureLines());
    TempDir dir;
    const fs::path file = dir.Write("x.json", original);
    const fs::path backup = dir.Write("x.json_back", "an older backup");
    ASSERT_TRUE(SetFileAttributesW(backup.c_str(), FILE_ATTRIBUTE_READONLY));
    {
      // The last field refuses hard links and so selects the copied backup. The short writes that
      // come with it lose no bytes, so the run still succeeds.
      ScopedFault fault({FaultyCall::kShortWrite, 0, 1, {}, {}, linksRefused});
      EXPECT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
    }
    EXPECT_EQ(ReadBytes(backup), original);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

// The backup goes back one run, not to the first text: after two runs it holds what the first run
// wrote, and the text from before that run is no longer in it.
TEST(WindowsFaults, ASecondRunReplacesTheBackup) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{true})), kNotRefused);
  // Taken between the runs, because the second one replaces the file.
  const std::string once = ReadBytes(file);
  ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{true})), kNotRefused);
  EXPECT_EQ(ReadBytes(BackupPath(file)), once);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
}

// While the run holds the file, another program cannot open it for writing.
TEST(WindowsFaults, AnEditorCannotWriteTheFileWhileItIsProcessed) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  // Stays 0 if the callback is never called, and then the check for a sharing violation fails.
  DWORD error = 0;
  {
    // Save 2 is the result's, so the callback runs while the new text is being flushed and the
    // file has not yet been replaced.
    ScopedFault fault({FaultyCall::kDuringFsync, 0, 2, {}, [&] {
                         const HANDLE editor =
                             CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                         // GetLastError is read straight after the failed call, before another
                         // system call can overwrite it.
                         error = editor == INVALID_HANDLE_VALUE ? GetLastError() : 0;
                         // An editor that did get in is closed at once; its handle shares no
                         // deletion and could otherwise hinder the replace that follows.
                         if (editor != INVALID_HANDLE_VALUE) CloseHandle(editor);
                       }});
    EXPECT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  }
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // The refused editor must not disturb the run: the result and the backup are both in place.
  EXPECT_NE(ReadBytes(file), original);
  EXPECT_EQ(ReadBytes(BackupPath(file)), original);
}

// An edit in the moment between the check and the replace, when the run has
// let the file go: it goes to the file swapped out, and is put back.
TEST(WindowsFaults, AnEditMadeJustBeforeTheReplaceIsPutBack) {
  // Both kinds of backup are tried, since a linked backup is the same file as the original while a
  // copied one is separate.
  for (const bool linksRefused : {false, true}) {
    SCOPED_TRACE(linksRefused ? "copied backup" : "linked backup");
    TempDir dir;
    const std::string original = Join(CreatureLines());
    const fs::path file = dir.Write("x.json", original);
    std::string edited = original;
    // Turns the first 100 into 700, so a comparison of sizes alone could not notice the edit.
    edited[edited.find("100")] = '7';  // the same size
    std::string message;
    {
      // The callback writes the edit right before the result of save 2 is swapped in, too late for
      // a check made earlier to see it.
      ScopedFault fault({FaultyCall::kBeforeExchange, 0, 2, {},
                         [&] { test::WriteBytes(file, edited); }, linksRefused});
      message = RunExpectingFileError(file);
    }
    EXPECT_EQ(message, file.string() +
                           ": the file was changed by another program while it was being "
                           "processed, so it was not replaced; run again to process its new "
                           "text");
    // The edited text wins: the run's result is thrown away, and no temporary file stays behind.
    EXPECT_EQ(ReadBytes(file), edited);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

// An edit that cannot be put back waits at a temporary name, which a later run
// would remove: it is given a lasting one beside the file.
TEST(WindowsFaults, AnEditThatCannotBePutBackIsKeptUnderALastingName) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  std::string edited = original;
  edited[edited.find("100")] = '7';
  std::string message;
  {
    // Two things go wrong in turn: the callback edits the file just before the replace, then
    // putting that edit back fails with EIO.
    ScopedFault fault({FaultyCall::kPutBack, EIO, 2, {}, [&] { test::WriteBytes(file, edited); },
                       true});
    message = RunExpectingFileError(file);
  }
  // The lasting name is the file's whole name with a suffix, so x.json keeps its extension inside
  // it.
  const fs::path kept = dir.path() / "x.json.edit-by-another-program";
  EXPECT_EQ(message, file.string() +
                         ": the file was changed by another program while it was being "
                         "replaced, and the edit could not be put back (" + Text(EIO) +
                         "); the edited text is in " + kept.string());
  EXPECT_EQ(ReadBytes(kept), edited);
  // With links refused the backup is a copy made before the edit, so it still holds the original
  // text.
  EXPECT_EQ(ReadBytes(BackupPath(file)), original);
  EXPECT_EQ(Entries(dir.path()),
            (std::set<std::string>{"x.json", "x.json_back", "x.json.edit-by-another-program"}));
}

// The save puts a new file under x.json instead of writing into the old one, so the second name
// goes on pointing to the old text.
TEST(WindowsFaults, AHardLinkedFileIsSplitFromItsOtherNameWithAWarning) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  const fs::path other = dir.path() / "copy.json";
  // From here on both names lead to one file with a link count of 2.
  ASSERT_TRUE(CreateHardLinkW(other.c_str(), file.c_str(), nullptr)) << GetLastError();
  const RunResult result = RunCreatureFile(file, RunOptions{});
  ASSERT_EQ(ReasonOf(result), kNotRefused);
  // The warning leaves out the name being processed: two links give 1 other name. It must also be
  // the only warning.
  EXPECT_EQ(result.changes.warnings,
            std::vector<std::string>{"the file had 1 other name (hard link); the save gave this "
                                     "name a file of its own, and the other names keep the old "
                                     "text"});
  EXPECT_NE(ReadBytes(file), original);
  EXPECT_EQ(ReadBytes(other), original);
}

// A handle another program holds, with what it lets others do meanwhile.
class HeldOpen {
 public:
  // share says what others may do while this handle is open: 0 shuts out even readers, while
  // FILE_SHARE_READ lets them read but neither write, delete nor rename the file.
  HeldOpen(const fs::path& file, DWORD access, DWORD share)
      : handle_(CreateFileW(file.c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    // EXPECT and not ASSERT, because ASSERT returns from the function, which a constructor does
    // not allow.
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << GetLastError();
  }
  ~HeldOpen() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  // The object owns its handle; a copy would close the same handle a second time.
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

 private:
  HANDLE handle_;
};

TEST(WindowsFaults, AFileAnotherProgramKeepsOpenIsNamedAsSuch) {
  // The part shared by all the messages; each row wraps it in the words of the step that was
  // stopped.
  constexpr const char* kInUse =
      "another program has the file open and keeps others from it; close it there";
  struct Case {
    const char* what;
    // Also the file that the message has to name, as its path is put before the row's message.
    const char* held;  // the file the other program holds
    DWORD access;
    DWORD share;
    std::string message;  // after the path of the file it names
    std::string backup;   // what the backup holds afterwards
  };
  const std::string original = Join(CreatureLines());
  // The rows stop the run at different steps. With share 0 the file cannot be read at all. With
  // FILE_SHARE_READ it can be read but not written, which is noticed before the backup is touched.
  // In the third row the file is free, but the old backup cannot be replaced.
  const Case cases[] = {
      {"the file, shared with no one", "x.json", GENERIC_READ, 0,
       std::string("the file cannot be opened for reading (") + kInUse + ")", "an older backup"},
      {"the file, read and not to be replaced", "x.json", GENERIC_READ, FILE_SHARE_READ,
       std::string("the file cannot be written (") + kInUse + "), so it was not replaced",
       "an older backup"},
      {"the old backup, not to be replaced", "x.json_back", GENERIC_READ, FILE_SHARE_READ,
       std::string("could not be replaced (") + kInUse + "); the file was left as it was",
       "an older backup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", original);
    const fs::path backup = dir.Write("x.json_back", "an older backup");
    const fs::path held = dir.path() / c.held;
    std::string message;
    {
      // The holder must let go before the checks, since in the first row its handle would keep
      // ReadBytes out as well.
      HeldOpen other(held, c.access, c.share);
      message = RunExpectingFileError(file);
    }
    EXPECT_EQ(message, held.string() + ": " + c.message);
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_EQ(ReadBytes(backup), c.backup);
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
  }
}

// The result replaces the file in one rename: a replace that another program
// stops (it opened the file, sharing no delete, between the check and the
// replace) leaves the file at its name with its text, and says so.
TEST(WindowsFaults, AReplaceRefusedAtTheLastMomentLeavesTheFileAtItsName) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  const fs::path backup = dir.Write("x.json_back", "an older backup");
  std::optional<HeldOpen> other;
  std::string message;
  {
    ScopedFault fault({FaultyCall::kBeforeExchange, 0, 2, {},
                       [&] { other.emplace(file, GENERIC_READ, FILE_SHARE_READ); }});
    message = RunExpectingFileError(file);
  }
  other.reset();
  EXPECT_EQ(message, file.string() +
                         ": could not be replaced (another program has the file open and keeps "
                         "others from it; close it there); the file was left as it was");
  EXPECT_EQ(ReadBytes(file), original);
  EXPECT_EQ(ReadBytes(backup), original);
  // The names of ours the file got could not go while the other program held
  // it; the next run removes them and saves.
  ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  EXPECT_NE(ReadBytes(file), original);
  EXPECT_EQ(ReadBytes(backup), original);
  EXPECT_EQ(LinkCount(backup), 1u);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
}

// What the file's owner chose of its attributes (hidden, system) the result
// keeps, as the backup, which is the original itself, does.
TEST(WindowsFaults, TheResultKeepsTheOriginalsAttributes) {
  constexpr DWORD kChosen = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), kChosen)) << GetLastError();
  ASSERT_EQ(GetFileAttributesW(file.c_str()) & kChosen, kChosen);
  ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  EXPECT_NE(ReadBytes(file), original);
  EXPECT_EQ(GetFileAttributesW(file.c_str()) & kChosen, kChosen);
  EXPECT_EQ(ReadBytes(BackupPath(file)), original);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"x.json", "x.json_back"}));
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices in every
// folder, whatever their case and whatever follows their dot.
TEST(WindowsFaults, ANameWindowsKeepsForADeviceIsNamedAsSuch) {
  // The part before the first dot decides, so Com9.creature.json counts as COM9, and a blank
  // before that dot, as in "aux .json", does not save the name.
  for (const char* name : {"CON.json", "nul.json", "lpt1.json", "Com9.creature.json", "aux .json"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    // Only the path is built and nothing is written to it, so the refusal has to come from the
    // name alone.
    const fs::path file = dir.path() / name;
    EXPECT_EQ(RunExpectingFileError(file),
              file.string() +
                  ": this is a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to COM9, "
                  "LPT1 to LPT9), whatever follows its dot, so it names no file; rename the file");
    // The folder stays empty: no backup and no temporary file is made for such a name.
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{});
  }
}

// The access list of file as text (SDDL), or "" when it cannot be read.
std::string AccessOf(const fs::path& file) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // Only the access list is asked for. On success the system allocates the descriptor, which the
  // caller has to free with LocalFree.
  if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return {};
  }
  LPWSTR text = nullptr;
  std::string sddl;
  // The text is a second allocation with its own LocalFree. If the conversion fails, sddl stays
  // empty and only the descriptor is freed.
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    sddl = fs::path(text).string();
    LocalFree(text);
  }
  LocalFree(descriptor);
  return sddl;
}

// Lets only the file's owner in, cut off from what its folder would give.
void KeepToItsOwner(const fs::path& file) {
  // owner will point into the descriptor in own, so own may be freed only after the owner has been
  // turned into text.
  PSECURITY_DESCRIPTOR own = nullptr;
  PSID owner = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                  &owner, nullptr, nullptr, nullptr, &own),
            static_cast<DWORD>(ERROR_SUCCESS));
  LPWSTR sid = nullptr;
  ASSERT_TRUE(ConvertSidToStringSidW(owner, &sid));
  // D:P starts an access list that inherits nothing, and its single entry allows (A) full file
  // access (FA) to the owner. For an owner S-1-5-32-544 the text is D:P(A;;FA;;;S-1-5-32-544).
  const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
  LocalFree(sid);
  LocalFree(own);
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                   &wanted, nullptr));
  // wine takes a list by SetFileSecurityW, not by SetNamedSecurityInfoW.
  EXPECT_TRUE(SetFileSecurityW(file.c_str(),
                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                               wanted))
      << GetLastError();
  LocalFree(wanted);
}

// A backup made by copy (the file system refuses links, the file is refused,
// or it has other names) and the result take the original's access list:
// neither is open to more people than the original.
TEST(WindowsFaults, ACopiedBackupAndTheResultTakeTheOriginalsAccess) {
  struct Case {
    const char* what;
    bool linksRefused;
    std::string text;
    bool otherName;
  };
  const std::string good = Join(CreatureLines());
  // The second to fourth rows are the three cases that call for a copy; the first keeps the link,
  // which shares the original's access list because it is the same file.
  const Case cases[] = {
      {"a linked backup", false, good, false},
      {"a copied backup", true, good, false},
      {"a refused file", false, Join(test::CreatureWith("\"attack\"", "")), false},
      {"a file of two names", false, good, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", c.text);
    // A new file in the same folder shows the list that a file gets when nobody sets one.
    const std::string folderGives = AccessOf(dir.Write("fresh.json", ""));
    KeepToItsOwner(file);
    // Read back from the file instead of built by hand, so both sides of the later comparison are
    // in the system's own wording.
    const std::string original = AccessOf(file);
    // Without this difference a backup that just took the folder's list would pass. It also stops
    // the test if neither list could be read, as both would then be empty.
    ASSERT_NE(original, folderGives);
    if (c.otherName) {
      ASSERT_TRUE(CreateHardLinkW((dir.path() / "copy.json").c_str(), file.c_str(), nullptr));
    }
    {
      ScopedFault fault({FaultyCall::kShortWrite, 0, 1, {}, {}, c.linksRefused});
      // The outcome is not checked, since one row is refused on purpose; only the access lists
      // matter here.
      RunCreatureFile(file, RunOptions{});
    }
    EXPECT_EQ(AccessOf(BackupPath(file)), original);
    EXPECT_EQ(AccessOf(file), original);
  }
}

// Volume and index together identify a file: two paths with the same pair are two names of one
// file. links is the number of names it has.
struct FileIndex {
  DWORD volume = 0;
  std::uint64_t index = 0;
  DWORD links = 0;
};

// Gives all zeros when the file cannot be opened or queried; the link count of 0 then fails a
// check for 1.
FileIndex IndexOf(const fs::path& file) {
  FileIndex found;
  const HANDLE handle = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                    FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(handle, INVALID_HANDLE_VALUE) << file << ": " << GetLastError();
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info)) {
    // The index comes in two 32-bit halves: high 1 and low 5 make 4294967301. The cast has to come
    // before the shift, because shifting a 32-bit value by 32 is undefined.
    found = {info.dwVolumeSerialNumber,
             (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
             info.nNumberOfLinks};
  }
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return found;
}

// CreateHardLinkW really links (wine too): the backup is the original file
// itself, not a copy the link's failure fell back to.
TEST(WindowsFaults, TheBackupIsTheOriginalFileItself) {
  TempDir dir;
  const std::string original = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", original);
  // Taken before the run, because afterwards the path x.json leads to a different file.
  const FileIndex before = IndexOf(file);
  ASSERT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), kNotRefused);
  const FileIndex backup = IndexOf(BackupPath(file));
  EXPECT_EQ(backup.volume, before.volume);
  // A copy would have an index of its own, so an equal index shows that the backup is the old file
  // under a new name.
  EXPECT_EQ(backup.index, before.index);
  EXPECT_EQ(backup.links, 1u);  // the original's own name is gone
  // The result is a new file; text written into the old one would have kept the index and changed
  // the backup too.
  EXPECT_NE(IndexOf(file).index, before.index);
  EXPECT_EQ(ReadBytes(BackupPath(file)), original);
}

// Other messages start with the path; for an empty one a pair of quotes stands in its place.
TEST(WindowsFaults, AnEmptyPathNamesItself) {
  try {
    RunCreatureFile(fs::path(), RunOptions{});
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), "'': the path is empty, so it names no file");
  }
}

}  // namespace
}  // namespace quilvex
