// The "upgrades" lists of a creature file's members, read as JSON: a table of
// small texts and what they hold.
#include "engine/creature_upgrades.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilvex {
namespace {

// One line a member: "KEY: NAME, NAME", "KEY:" for one without a list.
std::vector<std::string> Told(const std::vector<CreatureUpgrades>& members) {
  // Flattening a member to one line lets the tables below state their results as plain strings. A
  // creature read without a key has an empty name, so its line starts with the colon: ":" or ":
  // familiar".
  std::vector<std::string> lines;
  for (const CreatureUpgrades& member : members) {
    std::string line = member.key + ":";
    for (std::size_t i = 0; i < member.upgrades.size(); ++i) {
      // The first name follows a single space and later ones a comma and a space, so two upgrades
      // give "angel: archangel, core:seraph" and an empty list leaves "archangel:" with no
      // trailing blank.
      line += (i == 0 ? " " : ", ") + member.upgrades[i];
    }
    lines.push_back(line);
  }
  return lines;
}

// The text is a std::string and not a const char* because some rows hold a NUL in the middle;
// those pass a length so that the bytes after the NUL are part of the input too.
struct Case {
  const char* what;
  std::string text;
  std::vector<std::string> members;
};

// Expected members stand in the order they are read, with a keyless creature first. In the NUL row
// the length 50 covers 34 bytes up to the end of "imp", the NUL and 15 bytes with "gog"; that
// "gog" is missing from the result shows that reading stopped at the NUL, not at the string's end.
const Case kCases[] = {
    {"two creatures, one with upgrades over several lines and a comment",
     "{\n\t\"angel\" : {\n\t\t\"level\" : 7,\n\t\t\"upgrades\" : [\n\t\t\t\"archangel\", // best\n"
     "\t\t\t\"core:seraph\",\n\t\t],\n\t},\n\t\"archangel\" : { \"level\" : 7 }\n}\n",
     {"angel: archangel, core:seraph", "archangel:"}},
    {"a list on the line of another key, and a byte-order mark",
     "\xEF\xBB\xBF{ \"imp\" : { \"attack\" : 2, \"upgrades\" : [ \"familiar\" ] } }",
     {"imp: familiar"}},
    {"only the member's own key counts, not one deeper down, nor a list of other values",
     "{ \"imp\" : { \"graphics\" : { \"upgrades\" : [ \"x\" ] }, \"upgrades\" : [ 1, [ \"y\" ], "
     "\"z\" ] } }",
     {"imp: z"}},
    {"a file that is one creature without a key",
     "{ \"level\" : 1, \"upgrades\" : [ \"familiar\" ], \"abilities\" : { } }",
     {": familiar", "abilities:"}},
    {"members that are no objects are no creatures, but make the top object one",
     "{ \"name\" : \"x\", \"upgrades\" : \"imp\", \"n\" : null, \"imp\" : { } }",
     {":", "imp:"}},
    {"a creature without a key and without upgrades",
     "{ \"level\" : 1, \"damage\" : { \"min\" : 1 } }",
     {":", "damage:"}},
    {"a later list replaces an earlier one",
     "{ \"imp\" : { \"upgrades\" : [ \"a\" ], \"upgrades\" : [ \"b\" ] } }",
     {"imp: b"}},
    {"a text that is not JSON gives what was read before its fault",
     "{ \"imp\" : { \"upgrades\" : [ \"a\" ] }, \"gog\" : { \"upgrades\" : [ \"b\" \"c\" ] } }",
     {"imp: a", "gog: b"}},
    {"a top-level list holds no creatures",
     "[ { \"upgrades\" : [ \"a\" ] } ]",
     {}},
    {"a NUL ends the text",
     std::string("{ \"imp\" : { \"upgrades\" : [ \"a\" ] }\0, \"gog\" : { } }", 50),
     {"imp: a"}},
    {"nesting without end is cut short, with no crash",
     "{ \"imp\" : { \"upgrades\" : [ \"a\" ] }, \"gog\" : { \"x\" : " + std::string(100000, '['),
     {"imp: a", "gog:"}},
};

// The comparison covers order as well as content, and a failing row is named by its text while the
// remaining rows still run.
TEST(CreatureUpgrades, ReadsEachMembersList) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Told(ReadUpgrades(c.text)), c.members) << c.what;
  }
}

// Texts of one creature that name no upgrades: the scan for the key must give
// what the JSON reader gives, the one member or, where it cannot tell, the
// reader's own answer.
const Case kOneCreatureCases[] = {
    {"the usual file", "{\n\t\"imp\" : {\n\t\t\"level\" : 1,\n\t}\n}\n", {"imp:"}},
    {"brackets, quotes and escapes in strings, comments of both kinds",
     "// a mod's file\n{ /* the imp */ \"imp\" : { \"name\" : \"}]\\\" {\", // }\n"
     "\"graphics\" : { \"animation\" : \"a/b.def\" }, \"x\" : [ [ ], { } ] } }",
     {"imp:"}},
    {"a string longer than sixteen bytes with an escape near a block's end",
     "{ \"imp\" : { \"description\" : \"0123456789abcd\\\"}}}}}}}}}}}}}}}}}\\\\\" } }",
     {"imp:"}},
    {"a trailing comma and bytes after the top object",
     "\xEF\xBB\xBF{ \"imp\" : { }, } trailing", {"imp:"}},
    {"a second member", "{ \"imp\" : { }, \"gog\" : { } }", {"imp:", "gog:"}},
    {"a value that is no object first", "{ \"level\" : 1, \"imp\" : { } }", {":", "imp:"}},
    {"a value of the one member that is no object", "{ \"imp\" : 1 }", {":"}},
    {"a key with an escape", "{ \"i\\\"mp\" : { } }", {"i\"mp:"}},
    {"a fault inside the member: the reader keeps it alone",
     "{ \"imp\" : { \"a\" : tru }, \"gog\" : { } }", {"imp:"}},
    {"a bracket closed by the other kind", "{ \"imp\" : { \"a\" : [ } ], \"gog\" : { } }",
     {"imp:"}},
    {"a NUL inside the member", std::string("{ \"imp\" : { \"a\" :\0 1 }, \"gog\" : { } }", 37),
     {"imp:"}},
    {"a '/' that opens no comment", "{ \"imp\" : { \"a\" : 1 / 2 } }", {"imp:"}},
    {"a comment that never ends", "{ \"imp\" : { } /* ", {"imp:"}},
    {"no end at all", "{ \"imp\" : { \"a\" : { ", {"imp:"}},
    {"a top-level list", "[ { } ]", {}},
    {"a NUL in a comment before the member ends the text there",
     std::string("{ //\0\n \"imp\" : { } }", 20), {}},
};

// Holds two ways of getting the members against the same expected lines, so a shortcut in
// UpgradesForRows that strays from ReadUpgrades shows up as a failure of one check and not the
// other.
TEST(CreatureUpgrades, TheRowsOfACreatureGetWhatTheReaderGives) {
  for (const Case& c : kOneCreatureCases) {
    EXPECT_EQ(Told(ReadUpgrades(c.text)), c.members) << c.what;
    EXPECT_EQ(Told(UpgradesForRows(c.text, true)), c.members) << c.what;
  }
  // With a list, or an escape that could spell one, the reader reads it.
  for (const Case& c : kCases) {
    // With true as second argument the answer must equal the reader's for the whole first table,
    // including the row that has no list at all.
    EXPECT_EQ(Told(UpgradesForRows(c.text, true)), c.members) << c.what;
    // With false the full answer is required only where the word occurs somewhere in the text,
    // even in a nested object. The row with just "level" and "damage" is left out, since without
    // the word the result may be empty, as the last check of this test expects.
    if (c.text.find("upgrades") != std::string::npos) {
      EXPECT_EQ(Told(UpgradesForRows(c.text, false)), c.members) << c.what;
    }
  }
  EXPECT_EQ(Told(UpgradesForRows("{ \"imp\" : { \"\\u0075pgrades\" : [ \"a\" ] } }", true)),
            std::vector<std::string>{"imp: a"});
  // A file of several creatures without lists: each row has its creature's key already.
  EXPECT_TRUE(UpgradesForRows("{ \"imp\" : { }, \"gog\" : { } }", false).empty());
}

}  // namespace
}  // namespace quilvex
