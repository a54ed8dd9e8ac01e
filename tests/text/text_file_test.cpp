#include "text/text_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;

std::size_t EntryCount(const fs::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

mode_t Mode(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(TextFile, SaveReplacesTheFileAndKeepsItsPermissionBits) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  WriteFileAtomically(file, "new\r\nbytes");
  EXPECT_EQ(ReadBytes(file), "new\r\nbytes");
  EXPECT_EQ(Mode(file), 0640u);
  EXPECT_EQ(EntryCount(dir.path()), 1u);  // no temporary file left
}

TEST(TextFile, SaveCreatesAMissingFile) {
  TempDir dir;
  WriteFileAtomically(dir.path() / "x.json_back", "b");
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), "b");
}

TEST(TextFile, ReadOnlyTargetIsNotReplaced) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", "keep");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  try {
    WriteFileAtomically(file, "new");
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), file);
    EXPECT_NE(std::string(error.what()).find("read-only"), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadBytes(file), "keep");
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(TextFile, SymbolicLinkStaysALinkAndItsTargetGetsTheBytes) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  const fs::path target = dir.Write("real/x.json", "old");
  const fs::path link = dir.path() / "x.json";
  fs::create_symlink("real/x.json", link);
  WriteFileAtomically(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_EQ(EntryCount(dir.path() / "real"), 1u);
}

TEST(TextFile, FolderWithoutWriteRightsLeavesNoFile) {
  if (testing::PermissionsAreBypassed()) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  const fs::path folder = dir.path() / "locked";
  fs::create_directory(folder);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  EXPECT_THROW(WriteFileAtomically(folder / "x.json_back", "b"), FileError);
  EXPECT_EQ(EntryCount(folder), 0u);
}

TEST(TextFile, ReadErrorsSayWhatIsWrong) {
  TempDir dir;
  try {
    ReadFileBytes(dir.path() / "gone.json");
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find("does not exist"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("gone.json"), std::string::npos);
  }
  try {
    ReadFileBytes(dir.path());
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find("folder"), std::string::npos);
  }
}

TEST(TextFile, LoadAndSaveKeepEveryByte) {
  TempDir dir;
  const char raw[] = "\xEF\xBB\xBF{\r\n\t\"a\" : 1\r}\n\0\xff";
  const std::string bytes(raw, sizeof raw - 1);
  const fs::path file = dir.Write("x.json", bytes);
  WriteFileAtomically(dir.path() / "copy",
                      JoinCreatureText(ParseCreatureText(LoadFile(file).bytes)));
  EXPECT_EQ(ReadBytes(dir.path() / "copy"), bytes);
}

}  // namespace
}  // namespace quilvex
