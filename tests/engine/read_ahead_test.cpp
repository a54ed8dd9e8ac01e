#include "engine/read_ahead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_run.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;

// The error ReadForRun raises for path, as its message reads.
std::string ErrorOfReading(const fs::path& path) {
  try {
    ReadForRun(path, nullptr);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(no error)";
}

// The bytes of file i: some of 3 MB, so that the reading also waits for room
// in memory, not only for files to be taken.
std::string BytesOf(int i) {
  const std::size_t size = i % 25 == 24 ? std::size_t{3} << 20 : static_cast<std::size_t>(i) * 1000 + 1;
  return std::string(size, static_cast<char>('a' + i % 26));
}

TEST(ReadAhead, GivesEveryFileInOrderAsItsReadWould) {
  test::TempDir dir;
  std::vector<fs::path> paths;
  for (int i = 0; i < 100; ++i) {
    // Every tenth is not there: its error is given at its turn, and the reading goes on.
    paths.push_back(i % 10 == 9 ? dir.path() / ("missing" + std::to_string(i) + ".json")
                                : dir.Write(std::to_string(i) + ".json", BytesOf(i)));
  }
  std::vector<const fs::path*> files;
  for (const fs::path& path : paths) files.push_back(&path);
  ReadAhead ahead(files);
  for (int i = 0; i < 100; ++i) {
    const ReadFile read = ahead.Take();
    if (i % 10 == 9) {
      ASSERT_TRUE(read.error) << i;
      try {
        std::rethrow_exception(read.error);
      } catch (const std::exception& error) {
        EXPECT_EQ(error.what(), ErrorOfReading(paths[static_cast<std::size_t>(i)]));
      }
    } else {
      ASSERT_FALSE(read.error) << i;
      EXPECT_EQ(read.bytes, BytesOf(i));
      EXPECT_TRUE(read.id) << i;
    }
  }
}

TEST(ReadAhead, StopsWithFilesNotTaken) {
  // A batch that ends early leaves the reading waiting for room, or in a file:
  // its end must not hang, whether nothing, one or two files were taken.
  test::TempDir dir;
  std::vector<fs::path> paths;
  for (int i = 0; i < 200; ++i) paths.push_back(dir.Write(std::to_string(i) + ".json", "x"));
  std::vector<const fs::path*> files;
  for (const fs::path& path : paths) files.push_back(&path);
  for (int taken = 0; taken < 3; ++taken) {
    ReadAhead ahead(files);
    for (int i = 0; i < taken; ++i) EXPECT_EQ(ahead.Take().bytes, "x");
  }
}

}  // namespace
}  // namespace quilvex
