// Wildcards as a Unix shell expands them, for the Windows command line, whose
// shells leave them to the program.
#include "cli/wildcards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quilvex::cli {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::Utf8Path;

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

const MatchCase kMatchCases[] = {
    // *
    {"*.json", "angel.json", true},
    {"*.json", ".json", true},
    {"*.json", "angel.json_back", false},
    {"*", "", true},
    {"a*e*l", "angel", true},
    {"a*e*l", "angle", false},
    {"*ab", "aab", true},
    {"**b", "ab", true},
    {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaa", false},
    // ?
    {"?.json", "a.json", true},
    {"?.json", ".json", false},
    {"?.json", "ab.json", false},
    {"??", "a", false},
    // ? takes one letter, whatever its length in UTF-8
    {"?.json", "\xC3\xA9.json", true},
    {"?.json", "\xF0\x9F\x90\x89.json", true},
    {"??.json", "\xC3\xA9.json", false},
    {"*\xC3\xA9*", "caf\xC3\xA9 au lait", true},
    // every other byte stands for itself, in its case
    {"ANGEL.json", "angel.json", false},
    {"[ab].json", "a.json", false},
    {"[ab].json", "[ab].json", true},
};

TEST(Wildcards, MatchAsAShellDoes) {
  for (const MatchCase& c : kMatchCases) {
    EXPECT_EQ(MatchesWildcards(c.pattern, c.name), c.matches)
        << " pattern: " << c.pattern << " name: " << c.name;
  }
}

std::vector<std::string> Told(const std::vector<BatchEntry>& entries) {
  std::vector<std::string> told;
  for (const BatchEntry& entry : entries) {
    if (!entry.error) {
      const std::u8string name = entry.path.filename().u8string();
      told.push_back(std::string(name.begin(), name.end()));
      continue;
    }
    try {
      std::rethrow_exception(entry.error);
    } catch (const std::exception& error) {
      told.push_back(std::string("error: ") + error.what());
    }
  }
  return told;
}

TEST(Wildcards, ExpandToTheMatchingFilesOfTheFolderInByteOrder) {
  TempDir dir;
  const fs::path folder = dir.path() / "creatures";
  fs::create_directory(folder);
  // (no two names differ only in case: on Windows they would be one file)
  for (const char* name : {"b.json", "C.json", "a.json", "\xC3\xA9.json", ".hidden.json",
                           "notes.txt", "a.json_back"}) {
    test::WriteBytes(folder / Utf8Path(name), "{}");
  }
  fs::create_directory(folder / "sub.json");
  struct Case {
    std::string pattern;  // below folder
    std::vector<std::string> told;
  };
  const std::string none = "error: no file matches " + (folder / "*.none").string();
  const Case cases[] = {
      {"*.json", {"C.json", "a.json", "b.json", "\xC3\xA9.json"}},
      {"?.json", {"C.json", "a.json", "b.json", "\xC3\xA9.json"}},
      {"a*", {"a.json", "a.json_back"}},
      // names that begin with a dot only for a pattern that does
      {".*", {".hidden.json"}},
      {"*hidden*", {"error: no file matches " + (folder / "*hidden*").string()}},
      {"*.none", {none}},
      // a name without wildcards, or one that exists, stands for itself
      {"nosuch.json", {"nosuch.json"}},
      {"sub.json", {"sub.json"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Told(ExpandWildcards(folder / c.pattern)), c.told) << c.pattern;
  }
  // Wildcards count in the last part of a name only.
  EXPECT_EQ(Told(ExpandWildcards(dir.path() / "*" / "a.json")), std::vector<std::string>{"a.json"});
  // The folder is kept as given.
  EXPECT_EQ(ExpandWildcards(folder / "C*")[0].path, folder / "C.json");
}

}  // namespace
}  // namespace quilvex::cli
