// Real creature files, through copies: what a report's rows take of a file of
// one creature is what the JSON reader gives, whichever way it was found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/creature_upgrades.h"
#include "tests/support/corpus_manifest.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

using Members = std::vector<std::pair<std::string, std::vector<std::string>>>;

Members Told(const std::vector<CreatureUpgrades>& members) {
  Members told;
  for (const CreatureUpgrades& member : members) told.emplace_back(member.key, member.upgrades);
  return told;
}

TEST(UpgradesCorpus, ARowsMembersAreTheReadersOnEveryFile) {
  const test::TempDir temp;
  std::size_t files = 0;
  for (const test::CorpusFile& entry : test::ReadManifest()) {
    const std::filesystem::path copy =
        test::CopyCorpusFile(entry, temp.path() / (std::to_string(files++) + ".json"));
    const std::string bytes = test::ReadBytes(copy);
    EXPECT_EQ(Told(UpgradesForRows(bytes, true)), Told(ReadUpgrades(bytes))) << entry.localPath;
  }
  EXPECT_GT(files, 1000u);
}

}  // namespace
}  // namespace quilvex
