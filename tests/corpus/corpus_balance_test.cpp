// Every real single-creature file balanced on its own: only the lines of the four
// figures, the adventure-map amounts and the two values may change, the figures
// end within the limits of the level, and a second balancing changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/corpus_manifest.h"
#include "tests/reference/by_key.h"
#include "engine/file_run.h"
#include "text/creature_text.h"
#include "text/key_match.h"
#include "values/level_limits.h"
#include "tests/support/line_diff.h"
#include "text/readers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/process_file.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::ChangedLines;
using test::CorpusDir;
using test::CorpusFile;
using test::ReadBytes;
using test::ReadManifest;
using test::TempDir;

// Adds the one line that FindValueLine picks for key, counted from 0; a key it does not find adds
// nothing, so a change there would later be reported as not allowed.
void AddValueLine(const CreatureText& text, std::string_view key, std::set<std::size_t>& lines) {
  if (const auto found = FindValueLine(text, key)) lines.insert(found->index);
}

// Adds the "min" and "max" lines of every block that opens at a line of key.
void AddBlockLines(const CreatureText& text, std::string_view key, std::set<std::size_t>& lines) {
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    // KeyPosition gives 0 for a line without the key.
    if (KeyPosition(LineAt(text, i), key) == 0) continue;
    // The scan starts on the key's own line, so a block written on one line, such as "damage": {
    // "min": 1, "max": 2 }, is covered too.
    for (std::size_t j = i; j < LineCount(text); ++j) {
      const std::string line(LineAt(text, j));
      if (KeyPosition(line, "\"min\"") != 0 || KeyPosition(line, "\"max\"") != 0) lines.insert(j);
      // The first line with a closing brace ends the block, after its own "min" or "max" has been
      // taken; without one the scan would run into later blocks and allow their lines.
      if (line.find('}') != std::string::npos) break;
    }
  }
}

// The lines that a balanced run of the original text may rewrite.
std::set<std::size_t> BalancedLines(const CreatureText& original, bool inTable) {
  std::set<std::size_t> lines;
  for (const std::string_view key : {"\"aiValue\"", "\"fightValue\""}) {
    // Every line with a value key is allowed, not just one, unlike the figures below, which go
    // through AddValueLine.
    for (std::size_t i = 0; i < LineCount(original); ++i) {
      if (KeyPosition(LineAt(original, i), key) != 0) lines.insert(i);
    }
  }
  // A level without limits has no figures to balance, so only the value lines may differ.
  if (!inTable) return lines;
  AddValueLine(original, "\"attack\"", lines);
  AddValueLine(original, "\"defense\"", lines);
  AddValueLine(original, "\"hitPoints\"", lines);
  AddBlockLines(original, "\"damage\"", lines);
  AddBlockLines(original, "\"advMapAmount\"", lines);
  return lines;
}

// Both bounds are inclusive, and a bound that is not set does not limit: with only a lower bound
// of 5, 5 and 900 pass and 4 fails.
bool Within(std::int32_t value, const Bounds& bounds) {
  return (!bounds.lower || value >= *bounds.lower) && (!bounds.upper || value <= *bounds.upper);
}

// Returns what is wrong with the figures of a balanced text, or "".
std::string CheckFigures(const CreatureText& text, const LevelLimit& limit) {
  const std::int32_t attack = ReadKeyValue(text, "\"attack\"");
  const std::int32_t defense = ReadKeyValue(text, "\"defense\"");
  const std::int32_t hitPoints = ReadKeyValue(text, "\"hitPoints\"");
  // Starting at -1 makes a number that was never filled in fail the checks below. ReadMinMax takes
  // max before min and returns 0 on success.
  std::int32_t max = -1;
  std::int32_t min = -1;
  if (ReadMinMax(text, "\"damage\"", max, min) != 0) return "the damage cannot be read back";
  if (attack < 0 || !Within(attack, limit.attack)) return "attack " + std::to_string(attack);
  if (defense < 0 || !Within(defense, limit.defense)) return "defense " + std::to_string(defense);
  if (hitPoints < 1 || !Within(hitPoints, limit.hitPoints)) {
    return "hitPoints " + std::to_string(hitPoints);
  }
  if (max < 0 || !Within(max, limit.damageMax)) return "damage max " + std::to_string(max);
  // The minimum is held to the maximum of the same text as well as to the floor, if the level has
  // one: 5 to 4 gives "damage min 5 with max 4".
  if (min < 0 || min > max || (limit.damageMinFloor && min < *limit.damageMinFloor)) {
    return "damage min " + std::to_string(min) + " with max " + std::to_string(max);
  }
  return "";
}

TEST(CorpusBalance, OnlyTheBalancedLinesChangeAndASecondRunKeepsTheFile) {
  if (!fs::exists(CorpusDir() / "MANIFEST.tsv")) GTEST_SKIP() << "no corpus at " << CorpusDir();
  const std::vector<CorpusFile> files = ReadManifest();
  ASSERT_GT(files.size(), 1000u);
  TempDir dir;
  std::map<std::int32_t, int> processedByLevel;
  int amountsSet = 0;
  for (const CorpusFile& entry : files) {
    if (entry.kind != "single") continue;
    // Every entry is copied to the same name, so each file must be fully checked before the next
    // turn of the loop.
    const fs::path copy = test::CopyCorpusFile(entry, dir.path() / "creature.json");
    const std::string original = ReadBytes(copy);
    try {
      if (ProcessCreatureFile(copy, true) != 0) {
        // A file that was not processed must keep its bytes, and it counts neither by level nor in
        // the total.
        EXPECT_EQ(ReadBytes(copy), original) << entry.localPath;
        continue;
      }
      const std::string balanced = ReadBytes(copy);
      // Compared before the second run below, so this is the backup that the first run made.
      EXPECT_EQ(ReadBytes(BackupPath(copy)), original) << entry.localPath;

      const CreatureText before = ParseCreatureText(original);
      const CreatureText after = ParseCreatureText(balanced);
      // The level comes from the original text; one without limits is still counted, but its
      // figures are not checked.
      const std::int32_t level = ReadKeyValue(before, "\"level\"");
      const auto limit = FindLevelLimit(level);
      ++processedByLevel[level];

      const auto changes = ChangedLines(original, balanced);
      // Without the same lines in both texts, the indices of the original would not fit the
      // balanced one. A failure here ends the whole test, not just this file.
      ASSERT_TRUE(changes) << entry.localPath << ": lines or line breaks differ";
      const std::set<std::size_t> allowed = BalancedLines(before, limit.has_value());
      for (const auto& change : *changes) {
        EXPECT_TRUE(allowed.count(change.index)) << entry.localPath << ", line " << change.index + 1
                                                 << ": " << change.before << " -> " << change.after;
      }

      if (limit) {
        EXPECT_EQ(CheckFigures(after, *limit), "") << entry.localPath << ", level " << level;
        std::int32_t max = -1;
        std::int32_t min = -1;
        // Only a file whose original amounts can be read is checked; the second call then replaces
        // them with the balanced ones.
        if (ReadMinMax(before, "\"advMapAmount\"", max, min) == 0) {
          ReadMinMax(after, "\"advMapAmount\"", max, min);
          // The range depends on the level and on whether the original has an "upgrades" key.
          const auto range = FindAdvMapAmount(level, HasKey(before, "\"upgrades\""));
          EXPECT_EQ(min, range->min) << entry.localPath;
          EXPECT_EQ(max, range->max) << entry.localPath;
          ++amountsSet;
        }
      }

      // Runs on the balanced copy, whose figures are already within the limits, so every byte must
      // stay.
      ASSERT_EQ(ProcessCreatureFile(copy, true), 0) << entry.localPath;
      EXPECT_EQ(ReadBytes(copy), balanced) << entry.localPath << " changed when balanced again";
    } catch (const std::exception& error) {
      // An exception is recorded against its file and the loop goes on with the next one.
      ADD_FAILURE() << entry.localPath << " raised: " << error.what();
    }
  }
  int processed = 0;
  std::cout << "balanced by level:";
  // The map is ordered, so the levels are printed in ascending order.
  for (const auto& [level, count] : processedByLevel) {
    std::cout << " " << level << ":" << count;
    processed += count;
  }
  std::cout << "; adventure-map amounts set in " << amountsSet << "\n";
  // Keeps the test from passing when most files are refused and hardly anything was checked.
  EXPECT_GT(processed, 1000);
}

}  // namespace
}  // namespace quilvex
