// A mod's creature files, found through its mod.json as the game finds them: a
// table of small mod trees, each written to a scratch folder.
#include "engine/mod_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <optional>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// One file of a scratch tree. Folders are not listed: they come from the files below them, so
// Mod/Content/dir.json/x.json is what makes dir.json a folder.
struct File {
  const char* path;  // below the scratch folder
  std::string bytes;
};

// A tree, the mod asked for, and the entries expected in their exact order. Where an error is
// expected it is the last entry, as the batch stops there.
struct Case {
  const char* what;
  std::vector<File> files;
  const char* mod;  // what --mod names, below the scratch folder
  // One line an entry: "file PATH", "refused PATH | REASON" or "error PATH | MESSAGE",
  // paths below the scratch folder.
  std::vector<std::string> entries;
};

// Not a complete creature, and it need not be one: these tests ask which files are found, and a
// file with this text is listed all the same.
const std::string kCreature = "{ \"attack\" : 3 }\n";

// A mod.json that lists names.
std::string Listing(const std::string& names) {
  return "{\n\t\"name\" : \"Mod\",\n\t\"creatures\" : [ " + names + " ]\n}\n";
}

// Some trees have names that differ only in case, such as x/Angel.json and x/angel.json. They need
// a file system that tells these apart; elsewhere the second would be written over the first.
void WriteTree(const fs::path& root, const std::vector<File>& files) {
  for (const File& file : files) {
    const fs::path path = root / test::Utf8Path(file.path);
    fs::create_directories(path.parent_path());
    test::WriteBytes(path, file.bytes);
  }
}

// Makes the results independent of where the scratch folder lies. Its path is cut wherever it
// occurs, as one message can name several paths: with root /r, "/r/Mod/mod.json ... not in
// /r/Mod/Content" becomes "Mod/mod.json ... not in Mod/Content".
std::string Below(const fs::path& root, std::string text) {
  // Joining an empty name adds a closing separator, so no slash is left at the front and a folder
  // whose name merely begins like root is not cut. root must not be empty: an empty prefix would
  // be found at the same place without end.
  const std::string prefix = (root / "").string();
  for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
    // The rest of the text moves up to at, so the next search starts from at again and not behind
    // it.
    text.erase(at, prefix.size());
  }
  return text;
}

std::vector<std::string> Told(const fs::path& root, const std::vector<BatchEntry>& entries) {
  std::vector<std::string> lines;
  for (const BatchEntry& entry : entries) {
    const std::string path = Below(root, entry.path.string());
    // An error is looked at before a refusal, and an entry with neither counts as a file.
    if (entry.error) {
      try {
        // An exception_ptr gives no direct access to the exception it holds, so it is thrown again
        // and caught for its message.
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

// Byte order puts capitals first, so B2 comes before a, and DEVIL.json before devil.JSON. Columns
// start at 1, and a tab or an accented letter counts as one: the 7 after "näme" and "é" is column
// 31, though it is byte 33. In the nesting case the object is level 1 and the 255th bracket level
// 256, so the bracket in column 256 is the first too many. Its line of 300 bytes is shown up to
// 200, which leaves 100 more.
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
    // a repository that keeps its mods a level down
    {"a folder without a mod.json stands for the mods of its folders, in byte order",
     {{"Repo/b/mod.json", Listing(R"("b")")},
      {"Repo/b/Content/b.json", kCreature},
      {"Repo/b/Mods/sub/mod.json", Listing(R"("s")")},
      {"Repo/b/Mods/sub/Content/s.json", kCreature},
      {"Repo/A/MOD.json", Listing(R"("a", "x")")},
      {"Repo/A/Content/a.json", kCreature},
      {"Repo/docs/readme.json", kCreature},
      {"Repo/mod.json.txt", kCreature},
      // only a folder's own mod.json counts, not one deeper down
      {"Repo/deep/mods/c/mod.json", Listing(R"("c")")}},
     "Repo",
     {"file Repo/A/Content/a.json",
      "refused Repo/A/Content/x.json | Repo/A/MOD.json: \"creatures\" names x.json, which is "
      "not in Repo/A/Content",
      "file Repo/b/Content/b.json", "file Repo/b/Mods/sub/Content/s.json"}},
    {"a folder with neither says where it looked",
     {{"Mod/Content/a.json", kCreature}, {"Mod/docs/mod.txt", kCreature}},
     "Mod",
     {"error Mod | Mod: no mod.json here nor in any of its folders (Content, docs), so it holds "
      "no mod"}},
    {"a folder of many folders names the first five",
     {{"Mod/a/x.json", kCreature},
      {"Mod/b/x.json", kCreature},
      {"Mod/c/x.json", kCreature},
      {"Mod/d/x.json", kCreature},
      {"Mod/e/x.json", kCreature},
      {"Mod/f/x.json", kCreature},
      {"Mod/g/x.json", kCreature}},
     "Mod",
     {"error Mod | Mod: no mod.json here nor in any of its folders (a, b, c, d, e and 2 more), "
      "so it holds no mod"}},
    {"a folder of files alone",
     {{"Mod/a.json", kCreature}},
     "Mod",
     {"error Mod | Mod: no mod.json here, and no folder in it, so it holds no mod"}},
    {"a name that does not exist",
     {},
     "Nothing",
     {"error Nothing | Nothing: there is no mod here: no folder or mod.json of this name"}},
};

TEST(ModFiles, FindsTheFilesOfSmallModTrees) {
  for (const Case& c : kCases) {
    // A new folder for each case, so that no tree sees the files of the one before; a failure
    // names its case through what.
    TempDir dir;
    WriteTree(dir.path(), c.files);
    EXPECT_EQ(Told(dir.path(), ModEntries(dir.path() / c.mod)), c.entries) << c.what;
  }
}

TEST(ModFiles, ABareModJsonNamesItsFilesBelowTheCurrentFolder) {
  TempDir dir;
  WriteTree(dir.path(), {{"mod.json", Listing(R"("a", "x")")}, {"content/a.json", kCreature}});
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, so it is changed just for the call and set
  // back before the result is tested. The bare name has no folder part, and the expected paths
  // have none either: "content/a.json", with no dot in front.
  fs::current_path(dir.path());
  const std::vector<std::string> told = Told(dir.path(), ModEntries("mod.json"));
  fs::current_path(before);
  EXPECT_EQ(told, (std::vector<std::string>{
                      "file content/a.json",
                      "refused content/x.json | mod.json: \"creatures\" names x.json, which is "
                      "not in content"}));
}

TEST(ModFiles, ALinkBackUpAmongTheSubmodsIsWalkedOnce) {
  TempDir dir;
  WriteTree(dir.path(), {{"Mod/mod.json", Listing(R"("a")")}, {"Mod/Content/a.json", kCreature}});
  fs::create_directories(dir.path() / "Mod/Mods");
  // Leads back to Mod, so Mod/Mods/again/Mods/again and so on would all be folders with a
  // mod.json. The target is inside the mod, so no refusal is expected either, just a.json once
  // under its direct path.
  fs::create_directory_symlink(dir.path() / "Mod", dir.path() / "Mod/Mods/again");
  EXPECT_EQ(Told(dir.path(), ModEntries(dir.path() / "Mod")),
            (std::vector<std::string>{"file Mod/Content/a.json"}));
}

// A relative target counts from the folder that holds the link: ../../Victim in Mod/Content/out
// goes up to the scratch folder and from there into Victim.
struct Link {
  const char* path;    // below the scratch folder
  const char* target;  // as the link holds it; "/" stands for the scratch folder
};

// Like Case, with links that are laid into the tree once its files are written.
struct LinkCase {
  const char* what;
  std::vector<File> files;
  std::vector<Link> links;
  const char* mod;
  std::vector<std::string> entries;
};

// The mod.json for a folder outside the mod. Were a link to that folder followed, this list would
// add an entry for v.json that the expected lists do not have.
const std::string kVictim = Listing(R"("v")");

// A refusal stands at the first part of the path that leads out: for out/v that is
// Mod/Content/out, not the file. The limit for a submod is the top mod, so Mods/deeper/Mods is
// refused as not being in Mod. In a repository a mod's files are held to that mod, so Repo/A may
// not reach into Repo/B, while the mods' folders are held to Repo. A submod whose mod.json is
// refused is walked no further, so neither its Content nor its deeper submod appears.
const LinkCase kLinkCases[] = {
    {"a folder of Content that leads out",
     {{"Mod/mod.json", Listing(R"("a", "out/v")")},
      {"Mod/Content/a.json", kCreature},
      {"Victim/v.json", kCreature}},
     {{"Mod/Content/out", "../../Victim"}},
     "Mod",
     {"file Mod/Content/a.json",
      "refused Mod/Content/out | Mod/mod.json: \"creatures\" names out/v.json, but "
      "Mod/Content/out leads outside the mod: it is a link to Victim, which is not in Mod"}},
    {"a file that leads out, by an absolute link",
     {{"Mod/mod.json", Listing(R"("config/x")")},
      {"Mod/Content/config/keep.txt", ""},
      {"Victim/v.json", kCreature}},
     {{"Mod/Content/config/x.json", "/Victim/v.json"}},
     "Mod",
     {"refused Mod/Content/config/x.json | Mod/mod.json: \"creatures\" names config/x.json, "
      "but Mod/Content/config/x.json leads outside the mod: it is a link to Victim/v.json, "
      "which is not in Mod"}},
    {"the Content folder itself",
     {{"Mod/mod.json", Listing(R"("v")")}, {"Victim/v.json", kCreature}},
     {{"Mod/Content", "../Victim"}},
     "Mod",
     {"refused Mod/Content | Mod/mod.json: \"creatures\" names v.json, but Mod/Content leads "
      "outside the mod: it is a link to Victim, which is not in Mod"}},
    {"links that stay inside the mod are followed",
     {{"Mod/mod.json", Listing(R"("shared/a", "b")")},
      {"Mod/Shared/a.json", kCreature},
      {"Mod/Shared/b.json", kCreature}},
     {{"Mod/Content/shared", "../Shared"}, {"Mod/Content/b.json", "/Mod/Shared/b.json"}},
     "Mod",
     {"file Mod/Content/shared/a.json", "file Mod/Content/b.json"}},
    {"a submod, the Mods folder and a submod's mod.json",
     {{"Mod/mod.json", Listing(R"("a")")},
      {"Mod/Content/a.json", kCreature},
      {"Mod/Mods/sub/Content/v.json", kCreature},
      {"Mod/Mods/sub/Mods/deeper/mod.json", Listing(R"("d")")},
      {"Mod/Mods/sub/Mods/deeper/Content/d.json", kCreature},
      {"Victim/mod.json", kVictim},
      {"Victim/Content/v.json", kCreature},
      {"Victim/Mods/x/mod.json", kVictim}},
     {{"Mod/Mods/ext", "../../Victim"},
      {"Mod/Mods/sub/mod.json", "/Victim/mod.json"},
      {"Mod/Mods/sub/Mods/deeper/Mods", "/Victim/Mods"}},
     "Mod",
     {"file Mod/Content/a.json",
      "refused Mod/Mods/ext | Mod/Mods/ext leads outside the mod: it is a link to Victim, which "
      "is not in Mod",
      "refused Mod/Mods/sub/mod.json | Mod/Mods/sub/mod.json leads outside the mod: it is a "
      "link to Victim/mod.json, which is not in Mod"}},
    {"the Mods folder of a deeper submod",
     {{"Mod/mod.json", Listing("")},
      {"Mod/Mods/deeper/mod.json", Listing(R"("d")")},
      {"Mod/Mods/deeper/Content/d.json", kCreature},
      {"Victim/x/mod.json", kVictim}},
     {{"Mod/Mods/deeper/Mods", "/Victim"}},
     "Mod",
     {"file Mod/Mods/deeper/Content/d.json",
      "refused Mod/Mods/deeper/Mods | Mod/Mods/deeper/Mods leads outside the mod: it is a link "
      "to Victim, which is not in Mod"}},
    {"a repository's folder that leads out, and a mod of it that leads into another",
     {{"Repo/A/mod.json", Listing(R"("b/b")")},
      {"Repo/B/mod.json", Listing(R"("b")")},
      {"Repo/B/Content/b.json", kCreature},
      {"Victim/mod.json", kVictim},
      {"Victim/Content/v.json", kCreature},
      {"Plain/notes.txt", ""}},
     // whatever the folder out there holds: it is not looked at
     {{"Repo/A/Content/b", "../../B/Content"}, {"Repo/C", "../Victim"}, {"Repo/D", "/Plain"}},
     "Repo",
     {"refused Repo/A/Content/b | Repo/A/mod.json: \"creatures\" names b/b.json, but "
      "Repo/A/Content/b leads outside the mod: it is a link to Repo/B/Content, which is not in "
      "Repo/A",
      "file Repo/B/Content/b.json",
      "refused Repo/C | Repo/C leads outside the mod: it is a link to Victim, which is not in "
      "Repo",
      "refused Repo/D | Repo/D leads outside the mod: it is a link to Plain, which is not in "
      "Repo"}},
};

TEST(ModFiles, NothingALinkLeadsToOutsideTheModIsTaken) {
  for (const LinkCase& c : kLinkCases) {
    TempDir dir;
    // Refusals name real paths: the scratch folder's own.
    const fs::path root = fs::canonical(dir.path());
    // The files come before the links; a link already in place would send files written below it
    // to its target.
    WriteTree(root, c.files);
    for (const Link& link : c.links) {
      const fs::path path = root / link.path;
      // A link can be all that its folder holds, as in Repo/A/Content, so no file may have made
      // that folder yet.
      fs::create_directories(path.parent_path());
      const std::string target = link.target;
      // The slash comes off before the join, because joining an absolute path to root would drop
      // root: /Victim/v.json has to mean the Victim in the scratch folder, not one at the top of
      // the file system. Other targets are stored as written.
      fs::create_symlink(target.front() == '/' ? root / target.substr(1) : fs::path(target),
                         path);
    }
    EXPECT_EQ(Told(root, ModEntries(root / c.mod)), c.entries) << c.what;
  }
}

// A submod in Mods/NAME of the folder open as parent, with a mod.json that lists
// "a" and its Content/a.json, made through handles: its path may pass the
// system's limit, which a path from the top could not reach.
int AddSubmod(int parent, const std::string& name) {
  // parent must be an open folder that has no Mods yet, as mkdirat fails on an existing one. From
  // here on each call passes one short name relative to a handle, so the length of the full path
  // does not matter.
  EXPECT_EQ(mkdirat(parent, "Mods", 0700), 0);
  const int mods = openat(parent, "Mods", O_DIRECTORY | O_RDONLY);
  EXPECT_EQ(mkdirat(mods, name.c_str(), 0700), 0);
  // Stays open and is returned: the caller uses it as the parent of the next level and has to
  // close it.
  const int submod = openat(mods, name.c_str(), O_DIRECTORY | O_RDONLY);
  close(mods);
  const auto write = [](int folder, const char* file, const std::string& bytes) {
    const int fd = openat(folder, file, O_WRONLY | O_CREAT | O_EXCL, 0600);
    // The lambda is itself called write, so the system call needs its leading colons. Comparing
    // the count catches a failed call, which gives -1, as well as a short write.
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  };
  write(submod, "mod.json", Listing(R"("a")"));
  EXPECT_EQ(mkdirat(submod, "Content", 0700), 0);
  const int content = openat(submod, "Content", O_DIRECTORY | O_RDONLY);
  write(content, "a.json", kCreature);
  close(content);
  return submod;
}

// Removes what folder holds, through handles, as AddSubmod made it.
void RemoveBelow(int folder) {
  // closedir also closes the descriptor it was given, so the listing gets a duplicate and folder
  // stays usable below. The two share one read position, so folder must not have been listed
  // before.
  DIR* listing = fdopendir(dup(folder));
  // The names are gathered first and removed once the listing is closed, so the folder does not
  // change while it is being read.
  std::vector<std::pair<std::string, bool>> names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    // Without this test ".." would lead the removal up and out of the folder.
    if (name != "." && name != "..") names.emplace_back(name, entry->d_type == DT_DIR);
  }
  closedir(listing);
  for (const auto& [name, folderToo] : names) {
    // A folder can be removed only when it is empty, so its contents go first. Handles stay open
    // on the way down, two for a submod: its Mods folder and the submod inside.
    if (folderToo) {
      const int inner = openat(folder, name.c_str(), O_DIRECTORY | O_RDONLY);
      RemoveBelow(inner);
      close(inner);
    }
    EXPECT_EQ(unlinkat(folder, name.c_str(), folderToo ? AT_REMOVEDIR : 0), 0) << name;
  }
}

TEST(ModFiles, SubmodsPastThePathLimitStopTheBatchWithAnErrorOfTheirOwn) {
  TempDir dir;
  const fs::path mod = dir.path() / "Mod";
  WriteTree(dir.path(), {{"Mod/mod.json", Listing(R"("a")")}, {"Mod/Content/a.json", kCreature}});
  // 200 characters are below the usual limit of 255 for a single name, so only the whole path gets
  // too long. A level adds "/Mods/" and the name, 206 characters. With a PATH_MAX of 4096, 4096 /
  // 206 gives 19, plus 2 makes 21 levels, and 21 * 206 = 4326 is past the limit even before the
  // scratch folder's own path is added.
  const std::string name(200, 's');
  // Deep enough to pass PATH_MAX, then one more submod beside the deep ones,
  // which must not be passed over in silence either.
  const int depth = PATH_MAX / (name.size() + 6) + 2;
  int folder = open(mod.c_str(), O_DIRECTORY | O_RDONLY);
  // Kept open while folder moves down the chain, since the removal at the end starts from this
  // handle.
  const int top = folder;
  std::vector<std::string> expected = {"file Mod/Content/a.json"};
  fs::path path = "Mod";
  std::optional<std::string> stop;
  for (int level = 0; level < depth; ++level) {
    const int submod = AddSubmod(folder, name);
    if (folder != top) close(folder);
    folder = submod;
    // Text only, for the expected lines and for measuring lengths; the folders themselves are
    // reached through handles.
    path = path / "Mods" / name;
    const std::string shown = (path / "Content").string();
    // What the walk lists for a submod: its own folder, then its Content folder.
    if (!stop && (dir.path() / path / "Content" / "a.json").string().size() >= PATH_MAX) {
      // PATH_MAX includes the closing null, so a path of exactly that many characters is already
      // too long. At the first level whose a.json no longer fits, the error names the submod's
      // folder if that alone is too long, and otherwise its Content folder, which is 8 characters
      // longer. The sum is the scratch folder, one separator and path.
      stop = "error Mod | " + (dir.path().string().size() + 1 + path.string().size() >= PATH_MAX
                                   ? path.string()
                                   : shown) +
             ": the folder cannot be read (File name too long)";
    }
    // Deeper levels are still built after the stop but add nothing here, because the error ends
    // the batch.
    if (!stop) expected.push_back("file " + shown + "/a.json");
  }
  if (folder != top) close(folder);
  // Proves that the chain did pass the limit; stop is read right after this.
  ASSERT_TRUE(stop);
  expected.push_back(*stop);
  // The error is listed under Mod, the mod asked for, and its message alone names the deep folder.
  // The files found before it are kept.
  EXPECT_EQ(Told(dir.path(), ModEntries(mod)), expected);
  // Clears the chain through handles, as its deepest paths are too long to be given from the top.
  RemoveBelow(top);
  close(top);
}

TEST(ModFiles, OnlyAModJsonStandsForAMod) {
  // The last part of the path decides, in any case, and it has to match as a whole: a folder
  // called mod.json on the way does not count, nor does a name that merely ends or begins with
  // mod.json.
  EXPECT_TRUE(IsModDescription("mod.json"));
  EXPECT_TRUE(IsModDescription("a/b/Mod.JSON"));
  EXPECT_FALSE(IsModDescription("a/mod.json/x.json"));
  EXPECT_FALSE(IsModDescription("amod.json"));
  EXPECT_FALSE(IsModDescription("mod.json_back"));
}

}  // namespace
}  // namespace quilvex
