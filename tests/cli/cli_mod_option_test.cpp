// --mod: a whole mod at once, through its mod.json, mixed with file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::CreatureWith;
using test::Join;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// Ends standard output when a batch runs through without --check or --quiet. A batch stopped with
// exit code 2 lacks it, which the tests below rely on to tell a stop from a refused entry.
const char kFinished[] = "Calculation is finished!\n";
// What the CLI tells of CreatureLines() after "FILE: ".
const char kUpdated[] = "fightValue 100 -> 123, aiValue 100 -> 114\n";

// A mod in dir/folder whose mod.json lists the creatures given, with a file for
// each name in files (below its Content folder).
fs::path WriteMod(const TempDir& dir, const std::string& folder, const std::string& creatures,
                  const std::vector<std::string>& files) {
  const fs::path mod = dir.path() / folder;
  // Creates the missing parents too, so folder may be nested, as in "repository/Courtyard".
  fs::create_directories(mod / "Content" / "config");
  // The creatures text is pasted in as it stands, so callers quote the names and put the commas
  // between them. It need not agree with files: a test can list a name that has no file. The comma
  // after the list stays in the mod.json, and the reader has to accept it.
  test::WriteBytes(mod / "mod.json", "{\n\t\"creatures\" : [ " + creatures + " ],\n}\n");
  for (const std::string& file : files) {
    test::WriteBytes(mod / "Content" / "config" / file, Join(CreatureLines()));
  }
  return mod;
}

// The mod's files take the place of --mod between a.json and b.json, in the order of its mod.json:
// y before x, not by name. The entry "config/X" has neither the extension nor the case of x.json,
// yet it finds that file, and the output tells the name as it is on disk.
TEST(CliModOption, ModsAndFilesRunInTheOrderGiven) {
  TempDir dir;
  const fs::path a = dir.Write("a.json", Join(CreatureLines()));
  const fs::path b = dir.Write("b.json", Join(CreatureLines()));
  const fs::path mod = WriteMod(dir, "Mod", R"("config/y", "config/X")", {"x.json", "y.json"});
  const fs::path x = mod / "Content" / "config" / "x.json";
  const fs::path y = mod / "Content" / "config" / "y.json";
  const auto run = RunCli({a.string(), "--mod", mod.string(), b.string()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, a.string() + ": " + kUpdated + y.string() + ": " + kUpdated + x.string() +
                         ": " + kUpdated + b.string() + ": " + kUpdated + kFinished);
  EXPECT_EQ(run.err, "");
  // The text from before the run is kept beside the file under its name plus "_back", while the
  // file itself changes.
  EXPECT_EQ(ReadBytes(x.string() + "_back"), Join(CreatureLines()));
  EXPECT_NE(ReadBytes(x), Join(CreatureLines()));
}

// Three runs on one mod: the check finds old values and gives 1, the quiet run writes them, and
// the same check then gives 0 and prints nothing. The second argument of RunCli is the folder the
// run starts in, so "." and "mod.json" both mean this mod, and the paths told begin with "./".
TEST(CliModOption, ACheckOfTheModInTheCurrentFolder) {
  TempDir dir;
  const fs::path mod = WriteMod(dir, "Mod", R"("config/x")", {"x.json"});
  const auto stale = RunCli({"--check", "--mod", "."}, {mod.string()});
  EXPECT_EQ(stale.exitCode, 1);
  EXPECT_EQ(stale.out, "./Content/config/x.json: " + std::string(kUpdated));
  EXPECT_EQ(stale.err, "");
  // Asserted, because the check after it means something only once the values are written.
  ASSERT_EQ(RunCli({"--quiet", "--mod", "mod.json"}, {mod.string()}).exitCode, 0);
  const auto fresh = RunCli({"--check", "--mod", "."}, {mod.string()});
  EXPECT_EQ(fresh.exitCode, 0);
  EXPECT_EQ(fresh.out, "");
  EXPECT_EQ(fresh.err, "");
}

TEST(CliModOption, ACheckAtARepositorysRootChecksEachModBelowIt) {
  TempDir dir;
  const fs::path repository = dir.path() / "repository";
  WriteMod(dir, "repository/Courtyard", R"("config/x")", {"x.json"});
  WriteMod(dir, "repository/Beasts", R"("config/y")", {"y.json"});
  fs::create_directories(repository / ".github" / "workflows");
  const auto stale = RunCli({"--check", "--mod", "."}, {repository.string()});
  EXPECT_EQ(stale.exitCode, 1);
  EXPECT_EQ(stale.out, "./Beasts/Content/config/y.json: " + std::string(kUpdated) +
                           "./Courtyard/Content/config/x.json: " + kUpdated);
  EXPECT_EQ(stale.err, "");
  ASSERT_EQ(RunCli({"--quiet", "--mod", "."}, {repository.string()}).exitCode, 0);
  const auto fresh = RunCli({"--check", "--mod", "."}, {repository.string()});
  EXPECT_EQ(fresh.exitCode, 0);
  EXPECT_EQ(fresh.out, "");
  EXPECT_EQ(fresh.err, "");

  // With no mod in any folder the run ends with 2, not 0, so a check started in the wrong place
  // cannot pass for a good one. The message names the folders looked into, here docs.
  const fs::path empty = dir.path() / "empty";
  fs::create_directories(empty / "docs");
  const auto none = RunCli({"--check", "--mod", "."}, {empty.string()});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, ".: no mod.json here nor in any of its folders (docs), so it holds no mod\n");
}

TEST(CliModOption, ARunReadsAndWritesNothingThatALinkLeadsOutOfTheModTo) {
  TempDir dir;
  const fs::path mod = WriteMod(dir, "Mod", R"("config/x", "config/out/v")", {"x.json"});
  const fs::path victim = dir.Write("victim.json", Join(CreatureLines()));
  fs::create_directories(dir.path() / "Victim");
  const fs::path inner = dir.Write("Victim/v.json", Join(CreatureLines()));
  // A relative link resolves from the folder it stands in: from config, three steps up pass
  // Content and Mod and reach the temporary folder. This one links a folder by a relative path,
  // the next a single file by an absolute one.
  fs::create_directory_symlink("../../../Victim", mod / "Content" / "config" / "out");
  fs::create_symlink(victim, mod / "Content" / "config" / "y.json");
  // Replaces the list from WriteMod, so that it also names y, the linked file.
  test::WriteBytes(mod / "mod.json",
                   "{ \"creatures\" : [ \"config/x\", \"config/out/v\", \"config/y\" ] }");
  const fs::path x = mod / "Content" / "config" / "x.json";
  // The messages tell where a link really ends, so the expected paths need the temporary folder
  // with its own links resolved.
  const std::string real = fs::canonical(dir.path()).string();
  const auto run = RunCli({"--mod", mod.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, x.string() + ": " + kUpdated + kFinished);
  const std::string named = (mod / "mod.json").string() + ": \"creatures\" names ";
  const std::string outside = " leads outside the mod: it is a link to ";
  // For config/out/v the error names the link, out, and not the file reached through it. Both
  // refusals come after x.json has been processed, and the batch still finishes, with exit code 1.
  EXPECT_EQ(run.err,
            "Error working with " + (mod / "Content/config/out").string() + "\n" + named +
                "config/out/v.json, but " + (mod / "Content/config/out").string() + outside +
                real + "/Victim, which is not in " + real + "/Mod\n" + "Error working with " +
                (mod / "Content/config/y.json").string() + "\n" + named + "config/y.json, but " +
                (mod / "Content/config/y.json").string() + outside + real +
                "/victim.json, which is not in " + real + "/Mod\n");
  EXPECT_EQ(ReadBytes(victim), Join(CreatureLines()));
  EXPECT_EQ(ReadBytes(inner), Join(CreatureLines()));
  // A backup written beside a link's target would show up here, even if the target's own text were
  // unchanged.
  EXPECT_EQ(test::Entries(dir.path() / "Victim"), std::set<std::string>{"v.json"});
  EXPECT_EQ(test::Entries(mod / "Content" / "config"),
            (std::set<std::string>{"out", "x.json", "x.json_back", "y.json"}));
  EXPECT_FALSE(fs::exists(dir.path() / "victim.json_back"));
}

// The missing x stands between a and b, so b's line in the output shows that a refused entry does
// not end the batch.
TEST(CliModOption, AnEntryThatNamesNoFileIsRefusedAtItsTurn) {
  TempDir dir;
  const fs::path mod =
      WriteMod(dir, "Courtyard", R"("config/a", "config/x", "config/b")", {"a.json", "b.json"});
  const fs::path config = mod / "Content" / "config";
  // The run that writes comes last, so that each run finds the files as written.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--dry-run"}, {"--check"}, {"--quiet", "--dry-run"}, {}}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--mod", (mod / "mod.json").string()});
    const auto run = RunCli(args);
    // Looks at the first option alone, so a quiet case must list --quiet first.
    const bool quiet = !options.empty() && options[0] == "--quiet";
    const bool check = !options.empty() && options[0] == "--check";
    EXPECT_EQ(run.exitCode, 1) << options.size();
    // The error is expected in all four runs, --quiet included: that option silences standard
    // output, not the refusals.
    EXPECT_EQ(run.err, "Error working with " + (config / "x.json").string() + "\n" +
                           (mod / "mod.json").string() +
                           ": \"creatures\" names config/x.json, which is not in " +
                           (mod / "Content").string() + "\n");
    const std::string told = (config / "a.json").string() + ": " + kUpdated +
                             (config / "b.json").string() + ": " + kUpdated;
    // Quiet prints nothing, a check prints the two creatures' lines, and the other runs add the
    // closing line.
    EXPECT_EQ(run.out, quiet ? "" : check ? told : told + kFinished);
  }
}

// Unlike a missing creature file, a mod.json of the wrong shape ends the batch with 2. By then
// a.json is done, while b.json is neither told nor changed and has no backup.
TEST(CliModOption, AModJsonThatCannotBeReadStopsTheBatchAtItsTurn) {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const fs::path a = dir.Write("a.json", good);
  const fs::path b = dir.Write("b.json", good);
  const fs::path mod = dir.path() / "Bad";
  fs::create_directory(mod);
  test::WriteBytes(mod / "mod.json", "{\n\t\"creatures\" : \"config/x\"\n}\n");
  const auto run = RunCli({a.string(), "--mod", mod.string(), b.string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, a.string() + ": " + kUpdated);
  // The column counts the tab as one character: the tab is 1, "creatures" with its quotes 2 to 12,
  // the colon 14, and the faulty text starts at 16. The quoted line is shown without its tab.
  EXPECT_EQ(run.err, (mod / "mod.json").string() +
                         ", line 2, column 16: \"creatures\" must be a list of file names, [ "
                         "\"config/angel\", ... ], but it is a text\n"
                         "The line reads: \"creatures\" : \"config/x\"\n");
  EXPECT_FALSE(fs::exists(dir.path() / "b.json_back"));
  EXPECT_EQ(ReadBytes(b), good);

  const auto none = RunCli({"--mod", (dir.path() / "none").string()});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, (dir.path() / "none").string() +
                          ": there is no mod here: no folder or mod.json of this name\n");
}

// x.json is named three times: by two entries of the mod and once as a plain file. The second
// entry adds no line of its own, while the plain file name is answered with a "passed over" line.
// Neither counts as an error, so the exit code stays 0.
TEST(CliModOption, AFileOfAModNamedAgainIsPassedOver) {
  TempDir dir;
  const fs::path mod = WriteMod(dir, "Mod", R"("config/x", "config/X.json")", {"x.json"});
  const fs::path x = mod / "Content" / "config" / "x.json";
  const auto run = RunCli({"--dry-run", "--mod", mod.string(), x.string()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, x.string() + ": " + kUpdated + x.string() +
                         ": passed over: it is the same file as " + x.string() +
                         ", which this batch has processed already\n" + kFinished);
  EXPECT_EQ(run.err, "");
}

TEST(CliModOption, ModNeedsAFolderAndIsAFileAfterTheEndOfOptions) {
  const auto bare = RunCli({"a.json", "--mod"});
  EXPECT_EQ(bare.exitCode, 64);
  EXPECT_EQ(bare.err, "quilvex-balancer-cli: --mod needs a mod's folder or its mod.json\n" +
                          std::string(cli::kUsageText));

  TempDir dir;
  // A creature file that is really called "--mod" and lacks its attack line. The refusal that
  // names it proves that it was opened as a creature, where an option without its folder would
  // have given 64.
  const fs::path named = dir.Write("--mod", Join(CreatureWith("\"attack\"", "")));
  // Started in the temporary folder, so that the bare name finds the file. A full path would not
  // begin with dashes and would test nothing.
  const auto run = RunCli({"--dry-run", "--", "--mod"}, {dir.path().string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "Error working with --mod\nno \"attack\" figure was found (or it is -1). It must "
            "stand on one line with its value, for example \"attack\" : 3\n");
}

}  // namespace
}  // namespace quilvex
