// Every real single-creature file, copied to a scratch folder and run there on
// its own: processed or refused with a reason, never raising, its backup always
// byte-identical to the original.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "corpus_manifest.h"
#include "creature_run.h"
#include "temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using testing::CorpusDir;
using testing::CorpusFile;
using testing::ReadBytes;
using testing::ReadManifest;
using testing::TempDir;

TEST(Corpus, EverySingleCreatureFileIsProcessedOrRefusedWithAReason) {
  if (!fs::exists(CorpusDir() / "MANIFEST.tsv")) GTEST_SKIP() << "no corpus at " << CorpusDir();
  const std::vector<CorpusFile> files = ReadManifest();
  ASSERT_GT(files.size(), 1000u);
  TempDir dir;
  int processed = 0;
  int refused = 0;
  for (const CorpusFile& entry : files) {
    if (entry.kind != "single") continue;
    const fs::path copy = dir.path() / "creature.json";
    fs::copy_file(CorpusDir() / entry.localPath, copy, fs::copy_options::overwrite_existing);
    // The corpus is shipped read-only; the copy must be the modder's own, writable file.
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    const std::string original = ReadBytes(copy);
    try {
      const RunResult result = RunCreatureFile(copy, false);
      if (result.code == 0) {
        ++processed;
      } else {
        ++refused;
        EXPECT_FALSE(result.reason.empty()) << entry.localPath;
        EXPECT_EQ(ReadBytes(copy), original) << entry.localPath;
      }
    } catch (const std::exception& error) {
      ADD_FAILURE() << entry.localPath << " raised: " << error.what();
    }
    EXPECT_EQ(ReadBytes(BackupPath(copy)), original) << entry.localPath;
  }
  EXPECT_GT(processed, 1000);
  std::cout << "processed " << processed << ", refused " << refused << "\n";
}

}  // namespace
}  // namespace quilvex
