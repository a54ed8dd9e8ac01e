// The command line on files as mods keep them: several creatures in one file,
// files that only patch other mods' creatures, pieces of creatures and values
// kept by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"
#include "text/creature_text.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::CreatureWith;
using test::Join;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

using LineList = std::vector<std::string>;

// Runs the command line on files that hold more or less than one plain creature and checks
// reports, exit codes and bytes on disk. Expected lines mostly come from ToldAlone, which runs the
// same creature in a file of its own, so the tests compare the program with itself instead of
// repeating computed values. Files with nothing to compute must be told without failing the run,
// whereas a refused creature leaves its whole file unchanged.
const char kFinished[] = "Calculation is finished!\n";

// Two creatures of one file, each on lines of its own.
std::string TwoCreatures(const LineList& first, const LineList& second) {
  // The first and last lines of each creature are dropped because they are its outer braces, which
  // the named entries here replace. Both lists must therefore start and end with a brace line.
  LineList lines = {"{", "\t\"angelX\" : {"};
  lines.insert(lines.end(), first.begin() + 1, first.end() - 1);
  lines.push_back("\t},");
  lines.push_back("\t\"angelY\" : {");
  lines.insert(lines.end(), second.begin() + 1, second.end() - 1);
  lines.push_back("\t}");
  lines.push_back("}");
  return Join(lines);
}

// The report names the patches in file order. The first one also carries a hitPoints figure, which
// must not be enough to make it a creature to compute.
const std::string kPatches =
    Join({"{", "\t\"core:goldDragon\" : { \"hitPoints\" : 275, \"aiValue\" : 8700 },",
          "\t\"forge2k:pyro2k\" : { \"aiValue\" : 360 }", "}"});

// What the command line says of the creature in a file of its own, after "FILE: ".
std::string ToldAlone(const LineList& creature, const std::vector<std::string>& options = {}) {
  // The creature gets its own folder, so a run without --dry-run or --check writes there and
  // leaves the calling test's files alone.
  TempDir dir;
  const fs::path alone = dir.Write("alone.json", Join(creature));
  std::vector<std::string> args = options;
  args.push_back(alone.string());
  const auto run = RunCli(args);
  const std::string prefix = alone.string() + ": ";
  EXPECT_EQ(run.out.rfind(prefix, 0), 0u) << run.out;
  // Keeps the text after the prefix up to and including the first line break, which drops the
  // closing line. With a prefix of 20 characters and the break at index 62, the length is 62 + 1 -
  // 20 = 43.
  return run.out.substr(prefix.size(), run.out.find('\n') + 1 - prefix.size());
}

TEST(CliMods, AFileOfPatchesIsToldAndCountsAsNotNamed) {
  TempDir dir;
  const fs::path patches = dir.Write("patches.json", kPatches);
  const std::string told =
      patches.string() + ": nothing to compute (patches core:goldDragon, forge2k:pyro2k)\n";
  struct Case {
    std::vector<std::string> options;
    std::string out;
  };
  // --check leaves out the closing line as usual, but still exits with 0, since a patch holds
  // nothing that would change.
  const Case cases[] = {
      {{}, told + kFinished},
      {{"--balance"}, told + kFinished},
      {{"--dry-run"}, told + kFinished},
      {{"--check"}, told},
      {{"--quiet"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(patches.string());
    const auto run = RunCli(args);
    EXPECT_EQ(run.exitCode, 0) << ::testing::PrintToString(c.options);
    EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.options);
    EXPECT_EQ(run.err, "") << ::testing::PrintToString(c.options);
    // The bytes must stay the same even in the modes that write, so the loop can use one file for
    // the five cases.
    EXPECT_EQ(ReadBytes(patches), kPatches);
  }
}

TEST(CliMods, CheckOnAFolderWithPatchesFailsOnlyForWhatWouldChange) {
  TempDir dir;
  const fs::path patches = dir.Write("patches.json", kPatches);
  const fs::path creature = dir.Write("creature.json", Join(CreatureLines()));
  const std::string told =
      patches.string() + ": nothing to compute (patches core:goldDragon, forge2k:pyro2k)\n";

  // The exit code 1 is owed to creature.json alone: once the run below has updated it, the same
  // two files pass, though the patches are still told.
  const auto before = RunCli({"--check", patches.string(), creature.string()});
  EXPECT_EQ(before.exitCode, 1);
  EXPECT_EQ(before.out, told + creature.string() + ": " + ToldAlone(CreatureLines()));
  EXPECT_EQ(before.err, "");

  ASSERT_EQ(RunCli({patches.string(), creature.string()}).exitCode, 0);
  const auto after = RunCli({"--check", patches.string(), creature.string()});
  EXPECT_EQ(after.exitCode, 0);
  EXPECT_EQ(after.out, told);
  EXPECT_EQ(after.err, "");

  // A file that is refused still fails the check.
  const fs::path lacking = dir.Write("lacking.json", Join(CreatureWith("\"attack\"", "")));
  const auto refused = RunCli({"--check", patches.string(), lacking.string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, told);
  EXPECT_EQ(refused.err, "Error working with " + lacking.string() +
                             "\nno \"attack\" figure was found (or it is -1). It must stand on "
                             "one line with its value, for example \"attack\" : 3\n");
}

TEST(CliMods, FilesWithNothingToComputeNeverStopTheBatch) {
  TempDir dir;
  const std::string sound = test::SoundPatch();
  const std::string piece = test::CreaturePiece();
  const std::string keeps = test::BothValuesKept();
  // The creature comes last, so a batch that stopped at one of the three files before it would
  // leave it without its line.
  const std::vector<fs::path> files = {
      dir.Write("sound.json", sound), dir.Write("piece.json", piece),
      dir.Write("keeps.json", keeps), dir.Write("creature.json", Join(CreatureLines()))};
  const std::string told =
      files[0].string() + ": nothing to compute (patches fairy-town:ftFairy1)\n" +
      files[1].string() +
      ": holds no creature figures (pieces of creatures defined elsewhere); nothing to "
      "compute\n" +
      files[2].string() + ": both values are kept; nothing to compute\n";
  std::vector<std::string> names;
  for (const fs::path& file : files) names.push_back(file.string());

  std::vector<std::string> check = {"--check"};
  check.insert(check.end(), names.begin(), names.end());
  const auto before = RunCli(check);
  EXPECT_EQ(before.exitCode, 1);
  EXPECT_EQ(before.out, told + files[3].string() + ": " + ToldAlone(CreatureLines()));
  EXPECT_EQ(before.err, "");

  const auto real = RunCli(names);
  EXPECT_EQ(real.exitCode, 0);
  EXPECT_EQ(real.out, told + files[3].string() + ": " + ToldAlone(CreatureLines()) + kFinished);
  EXPECT_EQ(real.err, "");
  EXPECT_EQ(ReadBytes(files[0]), sound);
  EXPECT_EQ(ReadBytes(files[1]), piece);
  EXPECT_EQ(ReadBytes(files[2]), keeps);
  // A backup is expected even for a file whose bytes do not change.
  EXPECT_EQ(ReadBytes(files[2].string() + "_back"), keeps);

  const auto after = RunCli(check);
  EXPECT_EQ(after.exitCode, 0);
  EXPECT_EQ(after.out, told);
  // The same arguments are used again with --quiet in front, which must silence the "nothing to
  // compute" lines too.
  check.insert(check.begin(), "--quiet");
  EXPECT_EQ(RunCli(check).out, "");
}

TEST(CliMods, EachCreatureOfAFileGetsALineInEveryMode) {
  const LineList strong = CreatureWith("\"attack\"", "\t\"attack\" : 9,");
  TempDir dir;
  const std::string bytes = TwoCreatures(CreatureLines(), strong);
  const fs::path file = dir.Write("angels.json", bytes);
  // The line must equal the one the creature gets alone, with just its name added, so a neighbour
  // in the same file may not influence the values.
  const std::string first = file.string() + ": angelX: " + ToldAlone(CreatureLines());
  const std::string second = file.string() + ": angelY: " + ToldAlone(strong);

  const auto dry = RunCli({"--dry-run", file.string()});
  EXPECT_EQ(dry.exitCode, 0);
  EXPECT_EQ(dry.out, first + second + kFinished);
  const auto check = RunCli({"--check", file.string()});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.out, first + second);
  // Neither --dry-run nor --check may have touched the file. The real run below relies on this, as
  // its backup is compared with the same bytes.
  EXPECT_EQ(ReadBytes(file), bytes);

  const auto real = RunCli({file.string()});
  EXPECT_EQ(real.exitCode, 0);
  EXPECT_EQ(real.out, first + second + kFinished);
  EXPECT_EQ(real.err, "");
  EXPECT_EQ(ReadBytes(file.string() + "_back"), bytes);
  const auto again = RunCli({"--check", file.string()});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.out, "");

  // With the first creature up to date, --check tells only the second.
  const LineList upToDate = [] {
    // The program computes the values itself: the creature is written alone, run once and read
    // back as lines, ready to be placed in a file of two.
    TempDir scratch;
    const fs::path alone = scratch.Write("alone.json", Join(CreatureLines()));
    RunCli({alone.string()});
    return test::TextLines(ParseCreatureText(ReadBytes(alone)));
  }();
  const LineList weaker = CreatureWith("\"attack\"", "\t\"attack\" : 7,");
  test::WriteBytes(file, TwoCreatures(upToDate, weaker));
  const auto one = RunCli({"--check", file.string()});
  EXPECT_EQ(one.exitCode, 1);
  EXPECT_EQ(one.out, file.string() + ": angelY: " + ToldAlone(weaker));
}

TEST(CliMods, ARefusedCreatureRefusesItsFile) {
  TempDir dir;
  // The first creature is sound and just the second lacks its attack figure, so the unchanged
  // bytes below show that no part of the file is written when one creature is refused.
  const std::string bytes = TwoCreatures(CreatureLines(), CreatureWith("\"attack\"", ""));
  const fs::path file = dir.Write("angels.json", bytes);
  const auto run = RunCli({file.string()});
  EXPECT_EQ(run.exitCode, 1);
  // The closing line still appears because a refusal, unlike an error with exit code 2, does not
  // stop the batch.
  EXPECT_EQ(run.out, kFinished);
  EXPECT_EQ(run.err, "Error working with " + file.string() +
                         "\n\"angelY\": no \"attack\" figure was found (or it is -1). It must "
                         "stand on one line with its value, for example \"attack\" : 3\n");
  EXPECT_EQ(ReadBytes(file), bytes);
  // The backup exists although the file was refused, so it is made whether or not new values
  // follow.
  EXPECT_EQ(ReadBytes(file.string() + "_back"), bytes);
}

}  // namespace
}  // namespace quilvex
