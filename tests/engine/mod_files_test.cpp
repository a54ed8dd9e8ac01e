// A mod's creature files, found through its mod.json as the game finds them: a
// table of small mod trees, each written to a scratch folder.
#include "engine/mod_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The path is UTF-8 with forward slashes. Folders have no entries of their own: they come into
// being as parents of files, which is how the table gets a folder called dir.json, by asking for
// dir.json/x.json.
struct File {
  const char* path;  // below the scratch folder
  std::string bytes;
};

// One tree and what must be found in it. The order of entries counts, as it is the order in which
// a batch would take the files. An error entry carries the path that was asked for while its
// message names the mod.json at fault: a broken submod gives "error Mod | Mod/Mods/bad/mod.json,
// ...".
struct Case {
  const char* what;
  std::vector<File> files;
  const char* mod;  // what --mod names, below the scratch folder
  // One line an entry: "file PATH", "refused PATH | REASON" or "error PATH | MESSAGE",
  // paths below the scratch folder.
  std::vector<std::string> entries;
};

// Stands for a creature file wherever one is needed. The expected entries tell paths and no
// contents, so the same bytes do for all of them. It must be defined before kCases, which copies
// it.
const std::string kCreature = "{ \"attack\" : 3 }\n";

// A mod.json that lists names.
std::string Listing(const std::string& names) {
  return "{\n\t\"name\" : \"Mod\",\n\t\"creatures\" : [ " + names + " ]\n}\n";
}

// Writes each file byte for byte and makes its parent folders first. The trees need a file system
// that tells upper and lower case apart, since one of them has Angel.json and angel.json in the
// same folder and the second would otherwise replace the first.
void WriteTree(const fs::path& root, const std::vector<File>& files) {
  for (const File& file : files) {
    const fs::path path = root / test::Utf8Path(file.path);
    fs::create_directories(path.parent_path());
    test::WriteBytes(path, file.bytes);
  }
}

// Takes the scratch folder, whose name differs from run to run, out of paths and messages so that
// they can be compared with fixed text. Text in which it does not occur comes back unchanged, as
// relative paths do.
std::string Below(const fs::path& root, std::string text) {
  // Joining with an empty path adds the closing separator, so the cut leaves "Mod/mod.json" and
  // not "/mod.json". It also keeps a folder whose name merely begins like the scratch folder's
  // from matching.
  const std::string prefix = (root / "").string();
  // Goes on at the place of the cut, since the rest of the text has moved up to it. A message can
  // name several paths, as the refusals do with the mod.json and its Content folder, so one pass
  // would not do.
  for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
    text.erase(at, prefix.size());
  }
  return text;
}

// Turns entries into the one-line form of the table, in their order. An error is tested before a
// refusal, and an entry with neither is a file to be processed.
std::vector<std::string> Told(const fs::path& root, const std::vector<BatchEntry>& entries) {
  std::vector<std::string> lines;
  for (const BatchEntry& entry : entries) {
    const std::string path = Below(root, entry.path.string());
    if (entry.error) {
      // A stored exception can be looked at only by throwing it again. One that is not derived
      // from std::exception would pass this handler and fail the test.
      try {
        std::rethrow_exception(entry.error);
      } catch (const std::exception& error) {
        lines.push_back("error " + path + " | " + Below(root, error.what()));
      }
    } else if (entry.refusal) {
      lines.push_back("refused " + path + " | " + Below(root, entry.refusal->reason));
    } else {
      lines.push_back("file " + path);
    }
  }
  return lines;
}

const Case kCases[] = {
    // the names as the list has them
    {"an entry without .json gets it, one with it in any case keeps it",
     {{"Mod/mod.json", Listing(R"("config/a", "config/b.json", "config/c.JSON")")},
      {"Mod/Content/config/a.json", kCreature},
      {"Mod/Content/config/b.json", kCreature},
      {"Mod/Content/config/c.JSON", kCreature}},
     "Mod",
     {"file Mod/Content/config/a.json", "file Mod/Content/config/b.json",
      "file Mod/Content/config/c.JSON"}},
    {"each part is found in any case, and named as it stands on disk",
     {{"Mod/mod.json", Listing(R"("CONFIG/Creatures/ANGEL")")},
      {"Mod/content/Config/creatures/Angel.json", kCreature}},
     "Mod",
     {"file Mod/content/Config/creatures/Angel.json"}},
    {"the spelling of the entry wins, else the first in byte order in any case",
     {{"Mod/mod.json", Listing(R"("x/angel", "x/devil")")},
      {"Mod/Content/x/Angel.json", kCreature},
      {"Mod/Content/x/angel.json", kCreature},
      {"Mod/Content/x/devil.JSON", kCreature},
      {"Mod/Content/x/DEVIL.json", kCreature}},
     "Mod",
     {"file Mod/Content/x/angel.json", "file Mod/Content/x/DEVIL.json"}},
    {"entries are taken in the list's order, each file once",
     {{"Mod/mod.json", Listing(R"("b", "a", "B.json", "a")")},
      {"Mod/Content/a.json", kCreature},
      {"Mod/Content/b.json", kCreature}},
     "Mod",
     {"file Mod/Content/b.json", "file Mod/Content/a.json"}},
    {"the mod.json itself may be named, in any case",
     {{"Mod/MOD.JSON", Listing(R"("a")")}, {"Mod/Content/a.json", kCreature}},
     "Mod/MOD.JSON",
     {"file Mod/Content/a.json"}},
    {"the mod's folder finds its mod.json in any case",
     {{"Mod/Mod.json", Listing(R"("a")")}, {"Mod/Content/a.json", kCreature}},
     "Mod",
     {"file Mod/Content/a.json"}},

    // submods
    {"submods follow in byte order of their names, depth first",
     {{"Mod/mod.json", Listing(R"("top")")},
      {"Mod/Content/top.json", kCreature},
      {"Mod/Mods/b/mod.json", Listing(R"("b")")},
      {"Mod/Mods/b/Content/b.json", kCreature},
      {"Mod/Mods/a/mod.json", Listing(R"("a")")},
      {"Mod/Mods/a/Content/a.json", kCreature},
      {"Mod/Mods/a/mods/deep/mod.json", Listing(R"("deep")")},
      {"Mod/Mods/a/mods/deep/content/deep.json", kCreature},
      {"Mod/Mods/B2/mod.json", Listing(R"("b2")")},
      {"Mod/Mods/B2/Content/b2.json", kCreature},
      // neither is a submod: a folder without a mod.json, and a file
      {"Mod/Mods/c/Content/c.json", kCreature},
      {"Mod/Mods/d.json", kCreature}},
     "Mod",
     {"file Mod/Content/top.json", "file Mod/Mods/B2/Content/b2.json",
      "file Mod/Mods/a/Content/a.json", "file Mod/Mods/a/mods/deep/content/deep.json",
      "file Mod/Mods/b/Content/b.json"}},
    {"a mod with no creatures of its own still has its submods'",
     {{"Mod/mod.json", "{ \"name\" : \"Mod\" }"},
      {"Mod/MODS/sub/mod.json", Listing(R"("a")")},
      {"Mod/MODS/sub/Content/a.json", kCreature}},
     "Mod",
     {"file Mod/MODS/sub/Content/a.json"}},

    // what the game's reader takes beyond strict JSON
    {"comments and trailing commas",
     {{"Mod/mod.json",
       "{\n"
       "\t// the creatures\n"
       "\t\"creatures\" : [\n"
       "\t\t\"a\", /* the first */\n"
       "\t\t// \"b\",\n"
       "\t\t\"c\",\n"
       "\t],\n"
       "\t\"name\" : \"Mod\",\n"
       "}\n"},
      {"Mod/Content/a.json", kCreature},
      {"Mod/Content/b.json", kCreature},
      {"Mod/Content/c.json", kCreature}},
     "Mod",
     {"file Mod/Content/a.json", "file Mod/Content/c.json"}},
    {"a byte-order mark before the text",
     {{"Mod/mod.json", "\xEF\xBB\xBF" + Listing(R"("a")")}, {"Mod/Content/a.json", kCreature}},
     "Mod",
     {"file Mod/Content/a.json"}},
    {"only the top-level list counts, and a later one replaces an earlier one",
     {{"Mod/mod.json",
       "{ \"creatures\" : [ \"a\" ],\n"
       "  \"german\" : { \"creatures\" : [ \"b\" ] },\n"
       "  \"creatures\" : [ \"c\" ] }\n"},
      {"Mod/Content/a.json", kCreature},
      {"Mod/Content/b.json", kCreature},
      {"Mod/Content/c.json", kCreature}},
     "Mod",
     {"file Mod/Content/c.json"}},

    // entries that name no file are refused at their turn
    {"a missing entry, between two that are found",
     {{"Mod/mod.json", Listing(R"("a", "config/x", "b")")},
      {"Mod/Content/a.json", kCreature},
      {"Mod/Content/b.json", kCreature}},
     "Mod",
     {"file Mod/Content/a.json",
      "refused Mod/Content/config/x.json | Mod/mod.json: \"creatures\" names config/x.json, "
      "which is not in Mod/Content",
      "file Mod/Content/b.json"}},
    {"an entry cannot reach out of the Content folder, nor name a folder",
     {{"Mod/mod.json", Listing(R"("../outside", "/a", "./a", "dir")")},
      {"Mod/outside.json", kCreature},
      {"Mod/Content/a.json", kCreature},
      {"Mod/Content/dir.json/x.json", kCreature}},
     "Mod",
     {"refused Mod/Content/../outside.json | Mod/mod.json: \"creatures\" names "
      "../outside.json, which is not in Mod/Content",
      "refused Mod/Content//a.json | Mod/mod.json: \"creatures\" names /a.json, which is not in "
      "Mod/Content",
      "refused Mod/Content/./a.json | Mod/mod.json: \"creatures\" names ./a.json, which is not in "
      "Mod/Content",
      "refused Mod/Content/dir.json | Mod/mod.json: \"creatures\" names dir.json, which is not in "
      "Mod/Content"}},
    {"a mod without a Content folder",
     {{"Mod/mod.json", Listing(R"("a")")}},
     "Mod",
     {"refused Mod/Content/a.json | Mod/mod.json: \"creatures\" names a.json, which is not in "
      "Mod/Content"}},

    // mod.json files that cannot be read stop the batch at their turn
    {"a mod.json that is not JSON",
     {{"Mod/mod.json", "{\n\t\"creatures\" : [ \"a\" \"b\" ]\n}\n"}},
     "Mod",
     {"error Mod | Mod/mod.json, line 2, column 22: this is not valid JSON: Missing a comma or "
      "']' after an array element.\nThe line reads: \"creatures\" : [ \"a\" \"b\" ]"}},
    {"an empty mod.json",
     {{"Mod/mod.json", ""}},
     "Mod",
     {"error Mod | Mod/mod.json, line 1, column 1: this is not valid JSON: The document is "
      "empty.\nThe line reads: "}},
    {"columns count characters, not bytes",
     {{"Mod/mod.json", "{ \"n\u00e4me\" : \"\u00e9\", \"creatures\" : 7 }"}},
     "Mod",
     {"error Mod | Mod/mod.json, line 1, column 31: \"creatures\" must be a list of file names, "
      "[ \"config/angel\", ... ], but it is a number\nThe line reads: { \"n\u00e4me\" : "
      "\"\u00e9\", \"creatures\" : 7 }"}},
    {"\"creatures\" that is an object, after a comment",
     {{"Mod/mod.json", "{\n  \"creatures\" : // inline\n    { \"angel\" : { } }\n}\n"}},
     "Mod",
     {"error Mod | Mod/mod.json, line 3, column 5: \"creatures\" must be a list of file names, "
      "[ \"config/angel\", ... ], but it is an object\nThe line reads: { \"angel\" : { } }"}},
    {"an entry that is no text",
     {{"Mod/mod.json", Listing("\"a\",\n\t\t[ \"b\" ]")}, {"Mod/Content/a.json", kCreature}},
     "Mod",
     // none of its entries is taken: the list is not what its author meant
     {"error Mod | Mod/mod.json, line 4, column 3: entry 2 of \"creatures\" must be a file name "
      "in double quotes, but it is a list\nThe line reads: [ \"b\" ] ]"}},
    {"a mod.json that nests without end",
     {{"Mod/mod.json", "{ \"a\" :\n" + std::string(300, '[')}},
     "Mod",
     {"error Mod | Mod/mod.json, line 2, column 256: the text nests more than 256 objects and "
      "lists deep, far more than a mod.json does\nThe line reads: " +
      std::string(200, '[') + " ... (100 more bytes)"}},
    {"a mod.json that holds a list",
     {{"Mod/mod.json", "\n  [ \"a\" ]\n"}},
     "Mod",
     {"error Mod | Mod/mod.json, line 2, column 3: the file holds a list, not an object "
      "({ ... }) as a mod.json does\nThe line reads: [ \"a\" ]"}},
    {"a submod's mod.json that cannot be read, after the files found before it",
     {{"Mod/mod.json", Listing(R"("a")")},
      {"Mod/Content/a.json", kCreature},
      {"Mod/Mods/bad/mod.json", "{ \"creatures\" : [ 1 ] }"},
      {"Mod/Mods/bad/Content/b.json", kCreature},
      {"Mod/Mods/good/mod.json", Listing(R"("c")")},
      {"Mod/Mods/good/Content/c.json", kCreature}},
     "Mod",
     {"file Mod/Content/a.json",
      "error Mod | Mod/Mods/bad/mod.json, line 1, column 19: entry 1 of \"creatures\" must be a "
      "file name in double quotes, but it is a number\nThe line reads: { \"creatures\" : [ 1 ] "
      "}"}},
    {"a folder that holds no mod.json",
     {{"Mod/Content/a.json", kCreature}},
     "Mod",
     {"error Mod | Mod: this folder holds no mod.json, so it is no mod"}},
    {"a name that does not exist",
     {},
     "Nothing",
     {"error Nothing | Nothing: there is no mod here: no folder or mod.json of this name"}},
};

TEST(ModFiles, FindsTheFilesOfSmallModTrees) {
  for (const Case& c : kCases) {
    // A new folder for each case, so that no file of an earlier tree can be found by a later one.
    TempDir dir;
    WriteTree(dir.path(), c.files);
    // The path is joined from the scratch folder and may name a folder, a mod.json or nothing that
    // exists. EXPECT lets the remaining cases run after a failure, and what tells which one
    // failed.
    EXPECT_EQ(Told(dir.path(), ModEntries(dir.path() / c.mod)), c.entries) << c.what;
  }
}

// A bare "mod.json" has no parent folder in its path. The entries must then be relative too,
// without a leading separator or "./", for a file that is found as well as for one that is
// missing.
TEST(ModFiles, ABareModJsonNamesItsFilesBelowTheCurrentFolder) {
  TempDir dir;
  WriteTree(dir.path(), {{"mod.json", Listing(R"("a", "x")")}, {"content/a.json", kCreature}});
  // The current folder belongs to the whole process and other tests share it, so it is remembered
  // here and put back below.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  // The result is turned to text while the scratch folder is current, and it is compared only
  // after the old folder is back. Below finds nothing to cut in it, as the paths are relative.
  const std::vector<std::string> told = Told(dir.path(), ModEntries("mod.json"));
  fs::current_path(before);
  EXPECT_EQ(told, (std::vector<std::string>{
                      "file content/a.json",
                      "refused content/x.json | mod.json: \"creatures\" names x.json, which is "
                      "not in content"}));
}

// The link makes the mod look like its own submod: again/mod.json exists, and so does
// again/Mods/again/mod.json, without end. The walk must notice that it has been there and list
// a.json once, under the path without the link.
TEST(ModFiles, ALinkBackUpAmongTheSubmodsIsWalkedOnce) {
  TempDir dir;
  WriteTree(dir.path(), {{"Mod/mod.json", Listing(R"("a")")}, {"Mod/Content/a.json", kCreature}});
  // WriteTree makes just the parents of files, and creating a link does not create the folder it
  // stands in, so Mods has to be made first.
  fs::create_directories(dir.path() / "Mod/Mods");
  fs::create_directory_symlink(dir.path() / "Mod", dir.path() / "Mod/Mods/again");
  EXPECT_EQ(Told(dir.path(), ModEntries(dir.path() / "Mod")),
            (std::vector<std::string>{"file Mod/Content/a.json"}));
}

// The last part of the path decides, and it must match as a whole, in any case. The paths need not
// exist for the answer.
TEST(ModFiles, OnlyAModJsonStandsForAMod) {
  EXPECT_TRUE(IsModDescription("mod.json"));
  EXPECT_TRUE(IsModDescription("a/b/Mod.JSON"));
  // Here mod.json is a folder on the way to another file, which does not count.
  EXPECT_FALSE(IsModDescription("a/mod.json/x.json"));
  // This and the next name hold mod.json at their end or their beginning, so a test for a suffix
  // or a prefix would wrongly take one of them.
  EXPECT_FALSE(IsModDescription("amod.json"));
  EXPECT_FALSE(IsModDescription("mod.json_back"));
}

}  // namespace
}  // namespace quilvex
