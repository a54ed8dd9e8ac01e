// The real files that hold several creatures, or only patches of other mods'
// creatures, run through the command line: each creature of a file gets what it
// gets alone in a file of its own, and a file of patches is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/file_run.h"
#include "tests/support/corpus_manifest.h"
#include "tests/support/line_diff.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"
#include "text/creature_text.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::ChangedLines;
using test::CorpusDir;
using test::CorpusFile;
using test::LineChange;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// The name serves twice: as the file name of the creature when it stands alone, and as the label
// expected before its lines in the output for the whole file.
struct Creature {
  const char* name;
  std::size_t first;  // the lines its member stands on, from 1
  std::size_t last;
};

// The creatures must be listed in the order in which the command line reports them, because the
// expected lines and changes are gathered in this order and compared as sequences.
struct SeveralCreatures {
  const char* path;
  std::vector<Creature> creatures;
};

const SeveralCreatures kSeveralCreatures[] = {
    {"vcmi-mods__courtyard/multi/Courtyard/Content/config/courtyard/creatures/Lvl1unit.json",
     {{"cupid", 2, 43}, {"graniteCupid", 47, 93}}},
    {"vcmi-mods__courtyard/multi/Courtyard/Content/config/courtyard/creatures/Lvl7unit.json",
     {{"jabberwock", 2, 37}, {"monstrousJabberwock", 40, 82}}},
    {"vcmi-mods__courtyard/multi/Courtyard/Content/config/courtyard/creatures/lvl5unit.json",
     {{"dodo", 2, 43}, {"battleDodo", 45, 108}, {"greaterDodo", 110, 183}}},
    {"vcmi-mods__courtyard/multi/Courtyard/Content/config/courtyard/creatures/vines.json",
     {{"tangleVine", 2, 43}, {"strangleVine", 45, 85}}},
    {"vcmi-mods__factory-creatures/multi/factory-creatures/content/config/lvl5unit.json",
     {{"faGunslinger", 2, 118}, {"faBounty", 122, 238}, {"faSheriff", 239, 361}}},
    {"vcmi-mods__forge2k/multi/Forge2k/Content/config/forge2k/creatures/heavystringer.json",
     {{"heavystringer2k", 2, 158}, {"commstringer2k", 161, 255}}},
    {"vcmi-mods__reworked-commanders/multi/reworked-commanders/content/config/creatures/"
     "extractedSouls.json",
     {{"necromancySoul1", 2, 151}, {"expSoul1", 152, 279}}},
    {"vcmi-mods__reworked-commanders/multi/reworked-commanders/content/config/creatures/"
     "ogreBallista.json",
     {{"ogreBallista1", 2, 80}, {"ogreBallista2", 83, 161}}},
};

struct Patches {
  const char* path;
  const char* names;  // as the command line lists them
};

// The lists are compared letter by letter with the output: three names in the order printed, then
// the ellipsis character, not three dots.
const Patches kPatches[] = {
    {"vcmi-mods__H3Evo/multi/Mods/Forge2KModifications/content/config/creaturesChanges.json",
     "forge2k:gruntSoldier2k, forge2k:footSoldier2k, forge2k:pyro2k, …"},
    {"vcmi-mods__autumn-rampart/multi/autumn-rampart/content/config/creatures/creatures.json",
     "core:centaur, core:centaurCaptain, core:dwarf, …"},
    {"vcmi-mods__horn-of-the-abyss/multi/hota/Mods/gameBalance/content/config/hotaGameBalance/"
     "creatures.json",
     "core:monk, core:archDevil, core:efreetSultan, …"},
    {"vcmi-mods__pvp-balance/multi/Mods/creatures/content/config/creatures/creatures.json",
     "core:lizardman, core:lizardWarrior, forge2k:gruntSoldier2k, …"},
    {"vcmi-mods__tears-of-ashan/multi/tears-of-ashan/content/config/creatures/castle/"
     "rebalance.json",
     "core:crusader, core:zealot, core:angel, …"},
    {"vcmi-mods__tears-of-ashan/multi/tears-of-ashan/content/config/creatures/conflux/"
     "rebalance.json",
     "core:pixie, core:sprite, core:airElemental, …"},
    {"vcmi-mods__tears-of-ashan/multi/tears-of-ashan/content/config/creatures/neutral/"
     "rebalance.json",
     "core:boar, core:mummy, core:sharpshooter, …"},
    {"vcmi-mods__tears-of-ashan/multi/tears-of-ashan/content/config/creatures/tower/"
     "rebalance.json",
     "core:stoneGargoyle, core:obsidianGargoyle, core:stoneGolem, …"},
    {"vcmi-mods__ultimate-balance/multi/mods/towns-balance/content/balanced_creatures.json",
     "core:imp, core:familiar, core:gog, …"},
    {"vcmi-mods__zefix/multi/ZEfix/content/config/zefix/creatures.json",
     "core:angel, core:archangel, core:cerberus, …"},
};

bool HaveCorpus() { return fs::exists(CorpusDir() / "MANIFEST.tsv"); }

// The kind is fixed as "multi" because both tables hold just such files. The target gives the copy
// a new name, so the name in the corpus does not reach the output.
fs::path Copy(const char* path, const fs::path& target) {
  return test::CopyCorpusFile(CorpusFile{path, "multi"}, target);
}

// The line break at the end of the output adds no empty entry: "a\nb\n" gives two lines, and empty
// output gives none.
std::vector<std::string> OutputLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The lines first to last (from 1) of bytes as a file of their own, in braces.
// The files of the table end their lines with LF.
std::string AloneInAFile(const std::string& bytes, const Creature& creature) {
  // This is an EXPECT because an ASSERT cannot be used in a function that returns a value. The
  // loop below ends each line with LF, so a file with CR would not keep its bytes.
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  const CreatureText text = ParseCreatureText(bytes);
  std::string alone = "{\n";
  for (std::size_t i = creature.first - 1; i < creature.last; ++i) {
    alone += std::string(LineAt(text, i)) + "\n";
  }
  return alone + "}\n";
}

// Comparing this text instead of the vectors makes a failure print the line numbers with the old
// and new text, while the order of the changes still counts.
std::string Show(const std::vector<LineChange>& changes) {
  std::string shown;
  for (const LineChange& change : changes) {
    shown +=
        std::to_string(change.index + 1) + ": [" + change.before + "] -> [" + change.after + "]\n";
  }
  return shown;
}

// What the command line with options prints and changes for one creature alone,
// told as it would be told for that creature of the file at path.
struct Expected {
  std::vector<std::string> out;
  std::vector<LineChange> changes;
  // The highest exit code among the creatures added so far, starting from 0.
  int exitCode = 0;
};

void AddAlone(const std::vector<std::string>& options, const fs::path& path,
              const std::string& original, const Creature& creature, const TempDir& dir,
              Expected& expected) {
  const fs::path alone =
      dir.Write(std::string(creature.name) + ".json", AloneInAFile(original, creature));
  const std::string before = ReadBytes(alone);
  std::vector<std::string> args = options;
  args.push_back(alone.string());
  const auto run = RunCli(args);
  ASSERT_NE(run.exitCode, 2) << run.err;
  expected.exitCode = std::max(expected.exitCode, run.exitCode);
  const std::string prefix = alone.string() + ": ";
  // A mod's warnings follow the batch's lines; an upgrade is found only beside its base.
  for (const std::string& line : OutputLines(test::WithoutModWarnings(run.out))) {
    if (line == "Calculation is finished!") continue;
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    expected.out.push_back(path.string() + ": " + creature.name + ": " +
                           line.substr(prefix.size()));
  }
  const auto changes = ChangedLines(before, ReadBytes(alone));
  ASSERT_TRUE(changes.has_value());
  for (LineChange change : *changes) {
    // Line 1 of the file of its own is the added brace.
    change.index += creature.first - 2;
    expected.changes.push_back(change);
  }
}

// One test for each set of options, so that the runs of the command line, a
// few hundred, spread over the test jobs.
class EachCreatureAlone : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(EachCreatureAlone, EachCreatureOfAFileGetsWhatItGetsAloneInAFileOfItsOwn) {
  if (!HaveCorpus()) GTEST_SKIP() << "no corpus at " << CorpusDir();
  const std::vector<std::string>& options = GetParam();
  for (const SeveralCreatures& file : kSeveralCreatures) {
    {
      SCOPED_TRACE(std::string(file.path) + " with " + ::testing::PrintToString(options));
      TempDir dir;
      const fs::path path = Copy(file.path, dir.path() / "creatures.json");
      const std::string original = ReadBytes(path);
      Expected expected;
      for (const Creature& creature : file.creatures) {
        AddAlone(options, path, original, creature, dir, expected);
      }
      if (options != std::vector<std::string>{"--check"} &&
          options != std::vector<std::string>{"--balance", "--check"}) {
        expected.out.push_back("Calculation is finished!");
      }

      std::vector<std::string> args = options;
      args.push_back(path.string());
      const auto run = RunCli(args);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.exitCode, expected.exitCode);
      EXPECT_EQ(OutputLines(test::WithoutModWarnings(run.out)), expected.out);
      const auto changes = ChangedLines(original, ReadBytes(path));
      ASSERT_TRUE(changes.has_value());
      EXPECT_EQ(Show(*changes), Show(expected.changes));
      const bool writes = options.empty() || options == std::vector<std::string>{"--balance"};
      EXPECT_EQ(fs::exists(BackupPath(path)), writes);
      if (writes) {
        EXPECT_FALSE(expected.changes.empty());
        EXPECT_EQ(ReadBytes(BackupPath(path)), original);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CorpusMods, EachCreatureAlone,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"--balance"},
                                           std::vector<std::string>{"--dry-run"},
                                           std::vector<std::string>{"--check"},
                                           std::vector<std::string>{"--balance", "--check"}),
                         [](const auto& options) {
                           std::string name = "run";
                           for (const std::string& option : options.param) name += "_" + option.substr(2);
                           return name == "run_dry-run" ? std::string("dry_run") : name;
                         });

TEST(CorpusMods, AFileOfPatchesIsLeftAsItWasAndDoesNotFailTheRun) {
  if (!HaveCorpus()) GTEST_SKIP() << "no corpus at " << CorpusDir();
  TempDir dir;
  std::vector<std::string> files;
  std::vector<std::string> originals;
  std::vector<std::string> told;
  for (const Patches& patches : kPatches) {
    // The files are numbered from 0 because several paths of the table end in the same file name
    // and would overwrite one another in one folder.
    const fs::path path = Copy(patches.path, dir.path() / (std::to_string(files.size()) + ".json"));
    files.push_back(path.string());
    originals.push_back(ReadBytes(path));
    told.push_back(path.string() + ": nothing to compute (patches " + patches.names + ")");
  }
  // The same copies serve all four runs without being renewed, which works because each run must
  // leave them as they were.
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{}, {"--balance"}, {"--dry-run"}, {"--check"}}) {
    SCOPED_TRACE(::testing::PrintToString(options));
    std::vector<std::string> args = options;
    args.insert(args.end(), files.begin(), files.end());
    const auto run = RunCli(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    std::vector<std::string> expected = told;
    // The test for empty options comes first, so options[0] is not read from an empty list.
    if (options.empty() || options[0] != "--check") expected.push_back("Calculation is finished!");
    EXPECT_EQ(OutputLines(run.out), expected);
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(ReadBytes(files[i]), originals[i]) << files[i];
      // A real run backs every file up before it reads it, as for any file.
      if (options.empty()) {
        EXPECT_EQ(ReadBytes(BackupPath(files[i])), originals[i]) << files[i];
      }
    }
  }
  // Nothing else was written beside them.
  EXPECT_EQ(test::Entries(dir.path()).size(), 2 * files.size());
}

// Every file of the corpus that the tables above name is in the manifest as a
// file of several members, and every such file is named once.
TEST(CorpusMods, TheTablesNameEveryMultiFileOfTheManifest) {
  if (!HaveCorpus()) GTEST_SKIP() << "no corpus at " << CorpusDir();
  std::set<std::string> named;
  for (const SeveralCreatures& file : kSeveralCreatures) named.insert(file.path);
  for (const Patches& patches : kPatches) named.insert(patches.path);
  std::set<std::string> multi;
  for (const CorpusFile& entry : test::ReadManifest()) {
    if (entry.kind == "multi") multi.insert(entry.localPath);
  }
  // Equality works both ways: a path in a table that the manifest lacks fails, and so does a new
  // "multi" file that no table names. The paths must be spelled as in the manifest.
  EXPECT_EQ(named, multi);
}

}  // namespace
}  // namespace quilvex
