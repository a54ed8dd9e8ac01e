/*
 * Exercises loading, atomic saving and backup of files on a real POSIX file system. Each test
 * works in its own TempDir, calls a reader or writer, and then compares bytes, permission bits or
 * the number of entries in a folder; the count is what exposes a leftover temporary file. Refusals
 * are checked by their whole message, and some also by the state left on disk.
 */
#include "files/text_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/messages.h"
#include "tests/support/temp_dir.h"
#include "text/creature_text.h"
#include "text/text_errors.h"
#include "tests/support/read_file.h"
#include "tests/support/write_file.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::Entries;
using test::ReadBytes;
using test::TempDir;

mode_t Mode(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type, so a regular file gives 0640 and not 0100640, but keeps the
  // set-user-ID, set-group-ID and sticky bits.
  return info.st_mode & 07777;
}

TEST(TextFile, SaveReplacesTheFileAndKeepsItsPermissionBits) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", "old");
  // Set explicitly because the mode of a new file depends on the umask; with the common 022 it
  // would be 0644, so 0640 shows that the old bits were carried over.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  WriteFileAtomically(file, "new\r\nbytes");
  EXPECT_EQ(ReadBytes(file), "new\r\nbytes");
  EXPECT_EQ(Mode(file), 0640u);
  EXPECT_EQ(Entries(dir.path()).size(), 1u);  // no temporary file left
}

TEST(TextFile, SaveCreatesAMissingFile) {
  TempDir dir;
  WriteFileAtomically(dir.path() / "x.json_back", "b");
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), "b");
}

TEST(TextFile, ReadOnlyTargetIsNotReplaced) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", "keep");
  // POSIX lets a rename replace a read-only file when its folder is writable, so the refusal must
  // come from a check on the file itself. It is expected of root too, as nothing is skipped here.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_THROW_MESSAGE(WriteFileAtomically(file, "new"), FileError,
                       file.string() +
                           ": the file is read-only, so it was not replaced; make it writable "
                           "and run again");
  EXPECT_EQ(ReadBytes(file), "keep");
  EXPECT_EQ(Entries(dir.path()).size(), 1u);
}

TEST(TextFile, SymbolicLinkStaysALinkAndItsTargetGetsTheBytes) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  const fs::path target = dir.Write("real/x.json", "old");
  const fs::path link = dir.path() / "x.json";
  // A relative link is resolved from the folder that holds it, not from the working directory.
  fs::create_symlink("real/x.json", link);
  WriteFileAtomically(link, "new");
  // A rename onto the link's own path would have turned it into a regular file.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_EQ(Entries(dir.path() / "real").size(), 1u);
}

TEST(TextFile, FolderWithoutWriteRightsLeavesNoFile) {
  if (test::PermissionsAreBypassed()) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  const fs::path folder = dir.path() / "locked";
  fs::create_directory(folder);
  // 0555 still allows entering and listing the folder, which the count below needs, but not
  // creating files in it.
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  LoadedFile file = LoadFile(dir.Write("x.json", "a"));
  EXPECT_THROW_MESSAGE(WriteBackup(file, folder / "x.json_back", file.bytes, false), FileError,
                       (folder / "x.json_back").string() +
                           ": no file can be created in its folder " + folder.string() +
                           " (Permission denied); the file was left as it was");
  EXPECT_EQ(Entries(folder).size(), 0u);
}

TEST(TextFile, ReadErrorsSayWhatIsWrong) {
  TempDir dir;
  EXPECT_THROW_MESSAGE(ReadFileBytes(dir.path() / "gone.json"), FileError,
                       (dir.path() / "gone.json").string() +
                           ": the file does not exist (was it moved or deleted after it was "
                           "selected?)");
  EXPECT_THROW_MESSAGE(ReadFileBytes(dir.path()), FileError,
                       dir.path().string() + ": this is a folder, not a creature file");
}

// A C1 control (here U+009B, which terminals take as the start of a command)
// is shown escaped, as a line break or a tab is.
TEST(TextFile, ControlCharactersInANameAreShownEscaped) {
  TempDir dir;
  // The literal is split because a hex escape takes in every hex digit that follows, and the 2
  // would become part of \x9B. The file is never created, so only the name in the error matters.
  const fs::path file = dir.path() / "a\xC2\x9B" "2Jb\n.json";
  EXPECT_THROW_MESSAGE(ReadFileBytes(file), FileError,
                       dir.path().string() +
                           "/a\\xC2\\x9B2Jb\\x0A.json: the file does not exist (was it moved or "
                           "deleted after it was selected?)");
}

TEST(TextFile, LoadAndSaveKeepEveryByte) {
  TempDir dir;
  const char raw[] = "\xEF\xBB\xBF{\r\n\t\"a\" : 1\r}\n\0\xff";
  // The length comes from the array, less its terminator, because the embedded zero byte would cut
  // short a string built from the pointer alone.
  const std::string bytes(raw, sizeof raw - 1);
  const fs::path file = dir.Write("x.json", bytes);
  WriteFileAtomically(dir.path() / "copy",
                      JoinCreatureText(ParseCreatureText(LoadFile(file).bytes)));
  EXPECT_EQ(ReadBytes(dir.path() / "copy"), bytes);
}

}  // namespace
}  // namespace quilvex
