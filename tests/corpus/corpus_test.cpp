// Every real single-creature file, copied to a scratch folder and run there on
// its own: processed or refused with a reason, never raising, its backup always
// byte-identical to the original; a processed file gets its values and keeps
// every other byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/corpus_manifest.h"
#include "engine/file_run.h"
#include "tests/reference/by_key.h"
#include "text/creature_text.h"
#include "text/readers.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/support/process_file.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CorpusDir;
using test::CorpusFile;
using test::ReadBytes;
using test::ReadManifest;
using test::TempDir;

TEST(Corpus, EverySingleCreatureFileIsProcessedOrRefusedWithAReason) {
  if (!fs::exists(CorpusDir() / "MANIFEST.tsv")) GTEST_SKIP() << "no corpus at " << CorpusDir();
  const std::vector<CorpusFile> files = ReadManifest();
  ASSERT_GT(files.size(), 1000u);
  TempDir dir;
  int processed = 0;
  int refused = 0;
  for (const CorpusFile& entry : files) {
    if (entry.kind != "single") continue;
    const fs::path copy = test::CopyCorpusFile(entry, dir.path() / "creature.json");
    const std::string original = ReadBytes(copy);
    try {
      const RunResult result = RunCreatureFile(copy, RunOptions{});
      if (!result.refusal) {
        ++processed;
      } else {
        ++refused;
        EXPECT_FALSE(result.refusal->reason.empty()) << entry.localPath;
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

TEST(Corpus, EveryProcessedFileGetsItsValuesAndKeepsEveryOtherByte) {
  if (!fs::exists(CorpusDir() / "MANIFEST.tsv")) GTEST_SKIP() << "no corpus at " << CorpusDir();
  TempDir dir;
  int withValues = 0;
  for (const CorpusFile& entry : ReadManifest()) {
    if (entry.kind != "single") continue;
    SCOPED_TRACE(entry.localPath);
    const fs::path copy = test::CopyCorpusFile(entry, dir.path() / "creature.json");
    const std::string original = ReadBytes(copy);
    if (ProcessCreatureFile(copy, false) != 0) continue;

    // The backup is the original; the result differs from it only on the two
    // value lines, and there only after the colon.
    EXPECT_EQ(ReadBytes(BackupPath(copy)), original);
    const CreatureText before = ParseCreatureText(original);
    const CreatureText after = ParseCreatureText(ReadBytes(copy));
    ASSERT_EQ(LineCount(after), LineCount(before));
    const auto aiLine = FindValueLine(before, "\"aiValue\"");
    const auto fightLine = FindValueLine(before, "\"fightValue\"");
    std::set<std::size_t> valueLines;
    for (const auto& found : {aiLine, fightLine}) {
      if (!found) continue;
      valueLines.insert(found->index);
      // Everything through the colon stays; one space and the new number follow.
      const std::string line(LineAt(before, found->index));
      const std::size_t colon = line.find(':', found->keyPos);
      EXPECT_EQ(LineAt(after, found->index).substr(0, colon + 2), line.substr(0, colon + 1) + " ")
          << "line " << found->index + 1;
    }
    for (std::size_t i = 0; i < LineCount(before); ++i) {
      EXPECT_EQ(LineBreak(after, i), LineBreak(before, i)) << "line " << i + 1;
      if (valueLines.count(i) == 0) {
        EXPECT_EQ(LineAt(after, i), LineAt(before, i)) << "line " << i + 1;
      }
    }

    // Both values are written where the file has them, as numbers the readers read back.
    if (aiLine && fightLine) ++withValues;
    if (aiLine) {
      EXPECT_GE(ReadKeyValue(after, "\"aiValue\""), 0);
    }
    if (fightLine) {
      EXPECT_GE(ReadKeyValue(after, "\"fightValue\""), 0);
    }

    // The values come from the figures alone: a second run writes the same bytes.
    const std::string once = ReadBytes(copy);
    ASSERT_EQ(ProcessCreatureFile(copy, false), 0);
    EXPECT_EQ(ReadBytes(copy), once);
  }
  EXPECT_GT(withValues, 1000);
}

// A mod's CI runs --check after the values were written: nothing is left to change.
// The files that only patch other mods' creatures are told as the real run told them.
TEST(Corpus, CheckAfterARealRunReportsNothingToChange) {
  if (!fs::exists(CorpusDir() / "MANIFEST.tsv")) GTEST_SKIP() << "no corpus at " << CorpusDir();
  TempDir dir;
  std::vector<std::string> args;
  int n = 0;
  for (const CorpusFile& entry : ReadManifest()) {
    if (entry.kind != "single") continue;
    args.push_back(
        test::CopyCorpusFile(entry, dir.path() / (std::to_string(n++) + ".json")).string());
  }
  const auto real = test::RunCli(args);
  ASSERT_NE(real.exitCode, 2) << real.err;
  std::vector<std::string> checkArgs = {"--check"};
  checkArgs.insert(checkArgs.end(), args.begin(), args.end());
  const auto check = test::RunCli(checkArgs);
  std::string patches;
  std::istringstream realLines(real.out);
  for (std::string line; std::getline(realLines, line);) {
    if (line.find(": nothing to compute (patches ") != std::string::npos) patches += line + "\n";
  }
  // Warnings are no changes: the check tells those the run told, after the lines.
  EXPECT_EQ(test::WithoutModWarnings(check.out), patches);
  const std::string realLinesOnly = test::WithoutModWarnings(real.out);
  const std::string finished = "Calculation is finished!\n";
  ASSERT_GE(real.out.size(), realLinesOnly.size());
  ASSERT_EQ(real.out.substr(real.out.size() - finished.size()), finished);
  EXPECT_EQ(check.out.substr(patches.size()),
            real.out.substr(realLinesOnly.size() - finished.size(),
                            real.out.size() - realLinesOnly.size()));
  // Only the files the real run refused keep the exit status from being 0.
  EXPECT_EQ(check.exitCode, real.exitCode);
  EXPECT_EQ(check.err, real.err);
}

}  // namespace
}  // namespace quilvex
