// The eight real mods beside the checkout, through copies: --mod names exactly
// the creature files the game loads, each once, and no batch stops.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/mod_files.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

fs::path ModsDir() { return QUILVEX_MODS_DIR; }

// How many creature files each mod has, counted once by hand from its mod.json
// files: the lists below must come to these.
const std::map<std::string, std::size_t> kFileCounts = {
    {"andruids-expansion/andruids-expansion", 4},
    {"courtyard/Courtyard", 13},
    {"fairy-town/fairy-town", 16},
    {"forge2k/Forge2k", 17},
    {"graphics-balance-music/graphics-balance-music", 4},
    {"new-pavilion/New Pavilion", 17},
    {"tides-of-war", 22},
    {"wake-of-gods", 56},
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The entry of folder whose name is name in any case (real mods never hold two).
std::optional<fs::path> AnyCase(const fs::path& folder, const std::string& name) {
  if (!fs::is_directory(folder)) return std::nullopt;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (Lower(entry.path().filename().string()) == Lower(name)) return entry.path();
  }
  return std::nullopt;
}

// The files the game loads for the mod in folder, found another way than the
// tool finds them: every file below the Content folder by its lower-case name.
void GameFiles(const fs::path& folder, std::vector<fs::path>& files, std::set<fs::path>& seen) {
  rapidjson::Document description;
  const std::string bytes = ReadBytes(*AnyCase(folder, "mod.json"));
  description.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(
      bytes.c_str());
  ASSERT_FALSE(description.HasParseError()) << folder;
  std::map<std::string, fs::path> byName;
  if (const auto content = AnyCase(folder, "content")) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(*content)) {
      byName[Lower(entry.path().lexically_relative(*content).generic_string())] = entry.path();
    }
  }
  if (description.HasMember("creatures")) {
    for (const rapidjson::Value& name : description["creatures"].GetArray()) {
      std::string entry = Lower(name.GetString());
      if (entry.size() < 5 || entry.substr(entry.size() - 5) != ".json") entry += ".json";
      const auto found = byName.find(entry);
      ASSERT_NE(found, byName.end()) << folder << " " << entry;
      if (seen.insert(found->second).second) files.push_back(found->second);
    }
  }
  if (const auto mods = AnyCase(folder, "mods")) {
    std::vector<fs::path> submods;
    for (const fs::directory_entry& entry : fs::directory_iterator(*mods)) {
      if (entry.is_directory() && AnyCase(entry.path(), "mod.json"))
        submods.push_back(entry.path());
    }
    std::sort(submods.begin(), submods.end());
    for (const fs::path& submod : submods) GameFiles(submod, files, seen);
  }
}

// A copy of the mods that the tests may change (the shared folder has no write bits).
void CopyMods(const fs::path& to) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(ModsDir())) {
    const fs::path target = to / entry.path().lexically_relative(ModsDir());
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else {
      fs::copy_file(entry.path(), target);
      fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    }
  }
}

std::vector<std::string> TopMods() {
  std::ifstream list(ModsDir() / "TOP-MODS.txt");
  std::vector<std::string> folders;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty()) folders.push_back(fs::path(line).parent_path().generic_string());
  }
  return folders;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The files that report lines name, one for each run of lines about one file:
// on stdout each line begins with "PATH: ", on stderr a refusal's first line is
// "Error working with PATH" (its other lines name nothing). A line of stdout
// that names no file of the mod fails the test.
std::vector<fs::path> Named(const std::vector<fs::path>& files,
                            const std::vector<std::string>& lines, const std::string& refused) {
  std::vector<fs::path> named;
  for (const std::string& line : lines) {
    if (line == "Calculation is finished!") continue;
    if (!refused.empty() && line.rfind(refused, 0) != 0) continue;
    fs::path file;  // the longest path that fits: one may begin another
    for (const fs::path& candidate : files) {
      const std::string path = candidate.string();
      const bool fits = refused.empty() ? line.rfind(path + ": ", 0) == 0 : line == refused + path;
      if (fits && path.size() > file.string().size()) file = candidate;
    }
    if (file.empty()) {
      ADD_FAILURE() << "names no file of the mod: " << line;
    } else if (named.empty() || named.back() != file) {
      named.push_back(file);
    }
  }
  return named;
}

// Whether named lists files of list in list's order.
bool InListOrder(const std::vector<fs::path>& named, const std::vector<fs::path>& list) {
  auto at = list.begin();
  for (const fs::path& file : named) {
    at = std::find(at, list.end(), file);
    if (at == list.end()) return false;
  }
  return true;
}

class RealMods : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(ModsDir() / "TOP-MODS.txt")) GTEST_SKIP() << "no mods at " << ModsDir();
    CopyMods(copy_.path());
  }
  TempDir copy_;
};

TEST_F(RealMods, EveryModsFilesAreTheOnesTheGameLoads) {
  const std::vector<std::string> mods = TopMods();
  ASSERT_EQ(mods.size(), kFileCounts.size());
  for (const std::string& mod : mods) {
    SCOPED_TRACE(mod);
    const fs::path folder = copy_.path() / mod;
    std::vector<fs::path> expected;
    std::set<fs::path> seen;
    GameFiles(folder, expected, seen);
    EXPECT_EQ(expected.size(), kFileCounts.at(mod));
    std::vector<fs::path> found;
    for (const BatchEntry& entry : ModEntries(folder)) {
      EXPECT_FALSE(entry.refusal || entry.error) << entry.path;
      found.push_back(entry.path);
    }
    EXPECT_EQ(found, expected);
  }
}

// Each file of a mod is named by the dry run's report, once (its lines stand
// together), in the order of the list, and nothing else is named.
TEST_F(RealMods, ADryRunOfEachModNamesItsFilesOnceAndStopsNoBatch) {
  for (const std::string& mod : TopMods()) {
    SCOPED_TRACE(mod);
    const fs::path folder = copy_.path() / mod;
    std::vector<fs::path> expected;
    std::set<fs::path> seen;
    GameFiles(folder, expected, seen);
    const auto run = RunCli({"--dry-run", "--mod", folder.string()});

    EXPECT_NE(run.exitCode, 2) << run.err;

    // stdout and stderr each keep the batch's order; together they name each file once.
    const std::vector<fs::path> out =
        Named(expected, Lines(test::WithoutModWarnings(run.out)), "");
    const std::vector<fs::path> err = Named(expected, Lines(run.err), "Error working with ");
    EXPECT_TRUE(InListOrder(out, expected));
    EXPECT_TRUE(InListOrder(err, expected));
    std::vector<fs::path> all = out;
    all.insert(all.end(), err.begin(), err.end());
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
  }
}

// Each mod, moved a level down into a folder laid out as a repository that keeps
// it there, is checked by `--check --mod .` in that folder exactly as when its
// own folder is named, and its dry run names every file the game loads.
TEST_F(RealMods, ACheckAtARepositorysRootChecksTheModBelowIt) {
  const std::vector<std::string> mods = TopMods();
  for (std::size_t i = 0; i < mods.size(); ++i) {
    SCOPED_TRACE(mods[i]);
    const fs::path repository = copy_.path() / ("repository-" + std::to_string(i));
    const fs::path name = fs::path(mods[i]).filename();
    fs::create_directories(repository / ".github" / "workflows");
    test::WriteBytes(repository / ".github" / "workflows" / "ci.yml", "on: push\n");
    test::WriteBytes(repository / "README.md", "# A mod\n");
    fs::rename(copy_.path() / mods[i], repository / name);
    const test::CliPlace here{repository.string()};

    const auto check = RunCli({"--check", "--mod", "."}, here);
    const auto named = RunCli({"--check", "--mod", (fs::path(".") / name).string()}, here);
    EXPECT_NE(check.exitCode, 2) << check.err;
    EXPECT_EQ(check.exitCode, named.exitCode);
    EXPECT_EQ(check.out, named.out);
    EXPECT_EQ(check.err, named.err);

    std::vector<fs::path> expected;
    std::set<fs::path> seen;
    GameFiles(repository / name, expected, seen);
    ASSERT_EQ(expected.size(), kFileCounts.at(mods[i]));
    for (fs::path& file : expected) file = "." / file.lexically_relative(repository);
    const auto dryRun = RunCli({"--dry-run", "--mod", "."}, here);
    std::vector<fs::path> all =
        Named(expected, Lines(test::WithoutModWarnings(dryRun.out)), "");
    const std::vector<fs::path> err = Named(expected, Lines(dryRun.err), "Error working with ");
    all.insert(all.end(), err.begin(), err.end());
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
  }
}

}  // namespace
}  // namespace quilvex
