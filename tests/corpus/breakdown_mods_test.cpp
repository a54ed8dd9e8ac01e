// The breakdown of every creature of the real mods and the corpus, copied and
// run in memory: its numbers give the values computed, to the last bit, with
// balancing and without.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/change_report.h"
#include "engine/member_run.h"
#include "tests/support/breakdown_check.h"
#include "tests/support/temp_dir.h"
#include "text/creature_text.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> JsonFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Runs every file of folder and checks each breakdown; returns how many were.
std::size_t CheckEvery(const fs::path& folder, bool balance) {
  std::size_t checked = 0;
  for (const fs::path& path : JsonFiles(folder)) {
    SCOPED_TRACE(path.string());
    CreatureText text = ParseCreatureText(test::ReadBytes(path));
    RunResult result;
    try {
      result = RunFileText(text, balance);
    } catch (const TextError&) {
      continue;  // a value that cannot be read: no values, so nothing to explain
    }
    if (result.refusal) continue;
    std::vector<const ChangeReport*> reports;
    if (result.creatures.empty()) reports.push_back(&result.changes);
    for (const CreatureChanges& creature : result.creatures) reports.push_back(&creature.changes);
    for (const ChangeReport* report : reports) {
      if (!report->breakdown) continue;  // both values kept: not computed
      test::ExpectAddsUp(*report->breakdown, *report, text);
      ++checked;
    }
  }
  return checked;
}

// A copy of folder in a temporary folder of the test's own.
fs::path CopyOf(const test::TempDir& temp, const fs::path& folder, const char* name) {
  const fs::path copy = temp.path() / name;
  fs::copy(folder, copy, fs::copy_options::recursive);
  return copy;
}

TEST(BreakdownOfRealCreatures, AddsUpToTheValuesComputed) {
  const test::TempDir temp;
  const fs::path mods = CopyOf(temp, QUILVEX_MODS_DIR, "mods");
  const fs::path corpus = CopyOf(temp, QUILVEX_CORPUS_DIR, "corpus");
  for (const bool balance : {false, true}) {
    SCOPED_TRACE(balance ? "balanced" : "as read");
    EXPECT_GT(CheckEvery(mods, balance), 100u);
    EXPECT_GT(CheckEvery(corpus, balance), 1000u);
  }
}

// The creature with 98 % damage reduction is rated low: its reductions get the
// table's fixed percentages, and its abilities that nothing rates are told.
TEST(BreakdownOfRealCreatures, TellsWhatTheFormulaDoesNotRate) {
  const test::TempDir temp;
  const fs::path path = temp.path() / "apparition.json";
  fs::copy_file(fs::path(QUILVEX_MODS_DIR) /
                    "courtyard/Courtyard/Content/config/courtyard/creatures/apparition.json",
                path);
  CreatureText text = ParseCreatureText(test::ReadBytes(path));
  const RunResult result = RunFileText(text, false);
  ASSERT_TRUE(result.changes.breakdown);
  const Breakdown& b = *result.changes.breakdown;
  std::vector<std::string> unrated;
  for (const UnratedAbility& ability : b.unrated) unrated.push_back(ability.ability);
  EXPECT_EQ(unrated,
            (std::vector<std::string>{"SPELL_SCHOOL_IMMUNITY", "NO_RETALIATION", "STACKS_SPEED"}));
  const auto reduction = std::find_if(b.bonuses.begin(), b.bonuses.end(), [](const BonusStep& s) {
    return s.ability == "GENERAL_DAMAGE_REDUCTION";
  });
  ASSERT_NE(reduction, b.bonuses.end());
  EXPECT_EQ(reduction->fightPercent, 5);
  EXPECT_EQ(reduction->line, 32u);
  EXPECT_EQ(result.changes.aiValue->after, 7);
  test::ExpectAddsUp(b, result.changes, text);
}

}  // namespace
}  // namespace quilvex
