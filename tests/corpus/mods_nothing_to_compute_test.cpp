// Real files of whole mods that hold nothing to compute, through copies: a patch
// of sounds whose "attack" is a sound file, pieces of creatures defined in other
// files, and a real creature whose values are kept by hand. None stops a batch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CorpusDir;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

fs::path ModsDir() { return CorpusDir().parent_path() / "mods"; }

const char kPieces[] =
    "holds no creature figures (pieces of creatures defined elsewhere); nothing to compute";

struct RealFile {
  const char* path;  // below ModsDir()
  const char* told;  // what the command line says after "FILE: "
};

// The files of the mods' "creatures" lists that stopped a batch or were refused
// before the patch and piece rules were decided from the keys alone.
const RealFile kNothingToCompute[] = {
    {"graphics-balance-music/graphics-balance-music/Mods/graphics-fairy-alt-1lvl/content/config/"
     "creatures/rename-fairy.json",
     "nothing to compute (patches fairy-town:ftFairy1, fairy-town:ftFairy2)"},
    {"courtyard/Courtyard/Content/config/courtyard/creatures/stackExp.json", kPieces},
    {"forge2k/Forge2k/Content/config/forge2k/creatures/creature-names2.json", kPieces},
    {"wake-of-gods/Mods/level8Units/content/config/level8CreaturesStackExp.json", kPieces},
    {"wake-of-gods/Mods/messengersAndEmissaries/content/config/creatures/stackExperience/"
     "emissaries.json",
     kPieces},
    {"wake-of-gods/Mods/messengersAndEmissaries/content/config/creatures/stackExperience/"
     "messengers.json",
     kPieces},
};

const char kEmissary[] =
    "wake-of-gods/Mods/messengersAndEmissaries/content/config/creatures/emissaryOfWar.json";

fs::path Copy(const char* path, const fs::path& target) {
  fs::copy_file(ModsDir() / path, target);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  return target;
}

// bytes with the first occurrence of `from` replaced by `to`.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

TEST(ModsNothingToCompute, PatchesAndPiecesAreToldAndTheCreatureAfterThemIsReached) {
  if (!fs::exists(ModsDir() / "MANIFEST.tsv")) GTEST_SKIP() << "no mods at " << ModsDir();
  TempDir dir;
  std::vector<std::string> args = {"--check"};
  std::vector<std::string> originals;
  std::string told;
  for (const RealFile& file : kNothingToCompute) {
    const fs::path copy = Copy(file.path, dir.path() / (std::to_string(args.size()) + ".json"));
    args.push_back(copy.string());
    originals.push_back(ReadBytes(copy));
    told += copy.string() + ": " + file.told + "\n";
  }
  const fs::path emissary = Copy(kEmissary, dir.path() / "emissaryOfWar.json");
  args.push_back(emissary.string());

  const auto check = RunCli(args);
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.out,
            told + emissary.string() + ": fightValue 10 -> 2092, aiValue 20000 -> 3307\n");
  EXPECT_EQ(check.err, "");

  // A real run backs each of them up and leaves it as it was.
  args.erase(args.begin());
  const auto real = RunCli(args);
  EXPECT_EQ(real.exitCode, 0) << real.err;
  for (std::size_t i = 0; i < originals.size(); ++i) {
    EXPECT_EQ(ReadBytes(args[i]), originals[i]) << kNothingToCompute[i].path;
    EXPECT_EQ(ReadBytes(args[i] + "_back"), originals[i]) << kNothingToCompute[i].path;
  }
}

TEST(ModsNothingToCompute, AnEmissaryKeepsTheAiValueItsModSetByHand) {
  if (!fs::exists(ModsDir() / "MANIFEST.tsv")) GTEST_SKIP() << "no mods at " << ModsDir();
  TempDir dir;
  const fs::path emissary = Copy(kEmissary, dir.path() / "emissaryOfWar.json");
  const std::string aiKept =
      Replaced(ReadBytes(emissary), "\"aiValue\" : 20000,", "\"aiValue\" : 20000, // keep");
  const std::string bothKept =
      Replaced(aiKept, "\"fightValue\" : 10,", "\"fightValue\" : 10, // Keep: set by hand");

  test::WriteBytes(emissary, bothKept);
  const auto both = RunCli({"--check", emissary.string()});
  EXPECT_EQ(both.exitCode, 0);
  EXPECT_EQ(both.out, emissary.string() + ": both values are kept; nothing to compute\n");

  test::WriteBytes(emissary, aiKept);
  const auto real = RunCli({emissary.string()});
  EXPECT_EQ(real.exitCode, 0);
  EXPECT_EQ(real.out,
            emissary.string() +
                ": fightValue 10 -> 2092, aiValue 20000 kept\nCalculation is finished!\n");
  EXPECT_EQ(ReadBytes(emissary),
            Replaced(aiKept, "\"fightValue\" : 10,", "\"fightValue\" : 2092,"));
  const auto again = RunCli({"--check", emissary.string()});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.out, "");
}

}  // namespace
}  // namespace quilvex
