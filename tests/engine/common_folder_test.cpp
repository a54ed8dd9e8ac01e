// The folder a batch's files have in common and each file's path from there.
#include "engine/common_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quilvex {
namespace {

namespace fs = std::filesystem;

struct CommonCase {
  const char* name;
  std::vector<fs::path> files;
  fs::path folder;
  std::vector<std::string> shown;  // each file's path from the folder
};

const CommonCase kCases[] = {
    {"one file: its folder", {"/m/c/x.json"}, "/m/c", {"x.json"}},
    {"two files of one folder", {"/m/c/x.json", "/m/c/y.json"}, "/m/c", {"x.json", "y.json"}},
    {"a mod's description and its creature files",
     {"/mods/Yard/mod.json", "/mods/Yard/content/config/creatures/imp.json",
      "/mods/Yard/Mods/Sub/content/a.json"},
     "/mods/Yard",
     {"mod.json", "content/config/creatures/imp.json", "Mods/Sub/content/a.json"}},
    {"folders that begin alike are not one folder",
     {"/mods/abc/x.json", "/mods/abd/y.json"},
     "/mods",
     {"abc/x.json", "abd/y.json"}},
    {"a folder above written with ..", {"/m/c/../d/x.json", "/m/d/y.json"}, "/m/d",
     {"x.json", "y.json"}},
    {"only the root in common", {"/a/x.json", "/b/y.json"}, "/", {"a/x.json", "b/y.json"}},
    {"a relative path beside an absolute one: nothing in common",
     {"x.json", "/m/y.json"},
     "",
     {"x.json", "/m/y.json"}},
    {"no files", {}, "", {}},
};

// A path put together with += as a mod's entries are: its parts are read from
// its text, not from how it was built.
TEST(CommonFolder, ReadsAPathBuiltPieceByPieceByItsText) {
  fs::path named = "/mods/Yard/Content";
  named += fs::path::preferred_separator;
  named += fs::path("config/x.json");
  const fs::path other = "/mods/Yard/Content/config/y.json";
  EXPECT_EQ(CommonFolder({named, other}).string(), "/mods/Yard/Content/config");
  EXPECT_EQ(PathFrom("/mods/Yard", named).string(), "Content/config/x.json");
}

TEST(CommonFolder, IsTheDeepestFolderHoldingEveryFile) {
  for (const CommonCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = CommonFolder(c.files);
    EXPECT_EQ(folder.string(), c.folder.string());
    std::vector<std::string> shown;
    for (const fs::path& file : c.files) shown.push_back(PathFrom(folder, file).string());
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
}  // namespace quilvex
