// Real creature files of the mods beside the checkout, through copies: a
// creature gets the same values whether its stack-experience list stands in
// its own file or in a file of its own, as mods keep it either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/change_report.h"
#include "engine/member_run.h"
#include "tests/reference/reference_rules.h"
#include "tests/support/temp_dir.h"
#include "text/creature_text.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Told(const std::string& bytes) {
  CreatureText text = ParseCreatureText(bytes);
  const RunResult result = RunFileText(text, false);
  std::vector<std::string> lines = FormatRunLines("x.json", result);
  if (result.refusal) lines.push_back("refused: " + result.refusal->reason);
  return lines;
}

TEST(StackExperienceMods, ACreatureGetsTheSameValuesWithItsListInAnotherFile) {
  const test::TempDir temp;
  const fs::path mods = temp.path() / "mods";
  fs::copy(QUILVEX_MODS_DIR, mods, fs::copy_options::recursive);
  std::size_t files = 0;
  std::size_t moved = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(mods)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string bytes = test::ReadBytes(entry.path());
    if (bytes.find("\"stackExperience\"") == std::string::npos) continue;
    const CreatureText text = ParseCreatureText(bytes);
    const std::vector<bool> inside = reference::StackExperienceLines(text);
    // The file without the lines of its lists, as it stands when a mod keeps
    // them elsewhere; a list that shares its first line with other members is
    // left where it is.
    std::string without;
    bool apart = true;
    for (std::size_t i = 0; i < LineCount(text); ++i) {
      const std::string_view line = LineAt(text, i);
      if (inside[i] && (i == 0 || !inside[i - 1]) &&
          line.find_first_not_of(" \t") != line.find("\"stackExperience\"")) {
        apart = false;
      }
      if (!inside[i]) without += std::string(line) + std::string(LineBreak(text, i));
    }
    ++files;
    if (!apart || without.size() == bytes.size()) continue;
    ++moved;
    EXPECT_EQ(Told(bytes), Told(without)) << entry.path();
  }
  // Most creature files of these mods keep such a list.
  EXPECT_GT(moved, 40u) << files;
}

}  // namespace
}  // namespace quilvex
