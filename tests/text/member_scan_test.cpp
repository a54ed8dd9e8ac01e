#include "text/member_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/text_lines.h"

namespace quilvex {
namespace {

using test::Lines;

std::string Show(const std::vector<std::string>& lines) {
  std::string shown;
  for (const std::string& line : lines) shown += "[" + line + "]";
  return shown;
}

// The members as "key first-last", lines counted from 1 as an editor shows them.
std::string ShowMembers(const MemberScan& scan) {
  std::string shown;
  for (const Member& member : scan.members) {
    if (!shown.empty()) shown += ", ";
    shown += member.key + " " + std::to_string(member.firstLine + 1) + "-" +
             std::to_string(member.lastLine + 1);
  }
  return shown;
}

struct Case {
  std::vector<std::string> lines;
  const char* members;
};

const Case kObjectCases[] = {
    // the usual layouts: one member after another, each on lines of its own
    {{"{", "\t\"a\" : {", "\t\t\"hitPoints\" : 3", "\t},", "\t\"b\" : {", "\t}", "}"},
     "a 2-4, b 5-6"},
    {{"{", "\"a\":{},", "\"b\":{}", "}"}, "a 2-2, b 3-3"},
    {{"{", "  \"a\" : {}", "  , \"b\" : {}", "}"}, "a 2-2, b 3-3"},
    {{"{ \"a\" : {", "} }"}, "a 1-2"},
    {{"{}"}, ""},
    {{"", "  {", "", "  }", ""}, ""},
    // members sharing a line are read as they stand
    {{"{", "\"a\" : { \"x\" : 1 }, \"b\" : {", "}", "}"}, "a 2-2, b 2-3"},
    {{"{ \"a\" : 1, \"b\" : 2 }"}, "a 1-1, b 1-1"},
    // values of every kind; a comma after the last member is tolerated
    {{"{", "\"a\" : 1,", "\"b\" : \"x\",", "\"c\" : [1, {\"d\" : [2]}],", "\"e\" : true,", "}"},
     "a 2-2, b 3-3, c 4-4, e 5-5"},
    {{"{", "\"a\" : -1.5e3 ,", "\"b\" : null", "}"}, "a 2-2, b 3-3"},
    {{"{", "\"a\" :", "", "  [", "  ]", "}"}, "a 2-5"},
    // keys as written: escapes kept, another mod's creature with its colon
    {{"{", R"("a\"b" : 1,)", R"("core:goldDragon" : {},)", R"("c\\" : 2)", "}"},
     R"(a\"b 2-2, core:goldDragon 3-3, c\\ 4-4)"},
    // braces, brackets, quotes and slashes inside strings do not count
    {{"{", R"("a" : { "t" : "}]{[" },)", R"("b" : "http://x/", "c" : 1)", "}"},
     "a 2-2, b 3-3, c 3-3"},
    {{"{", R"("a" : { "t" : "say \"}\"" },)", R"("b" : 1)", "}"}, "a 2-2, b 3-3"},
    // comments around and between members, and comments holding braces or quotes
    {{"// header {", "{", "  // \"x\" : {", "  \"a\" : { // }", "  },", "  \"b\" : 2 // last", "}",
      "// trailer ]"},
     "a 4-5, b 6-6"},
    {{"{", "\"a\" : {", "  // \"t\" : \"", "  \"u\" : [ // ]", "  ]", "}", "}"}, "a 2-6"},
    {{"{ // \"a\" : 1,", "\"b\" : 2 }"}, "b 2-2"},
    // a UTF-8 byte-order mark at the start of the text
    {{"\xEF\xBB\xBF{", "\"a\" : {}", "}"}, "a 2-2"},
    {{"\xEF\xBB\xBF", "{ \"a\" : 1 }"}, "a 2-2"},
    {{"\xEF\xBB\xBF  // note", "{}"}, ""},
};

TEST(ScanMembers, FindsEachMemberAndTheLinesItStandsOn) {
  for (const Case& c : kObjectCases) {
    const MemberScan scan = ScanMembers(Lines(c.lines));
    EXPECT_EQ(scan.fault, "") << " input: " << Show(c.lines);
    EXPECT_EQ(ShowMembers(scan), c.members) << " input: " << Show(c.lines);
  }
}

TEST(ScanMembers, ReadsLinesWithAnyBreak) {
  const MemberScan scan = ScanMembers(ParseCreatureText("{\r\n\"a\" : 1,\r\"b\" : 2\n}"));
  EXPECT_EQ(scan.fault, "");
  EXPECT_EQ(ShowMembers(scan), "a 2-2, b 3-3");
}

// Members are kept packed, each key's bytes after the one before: keys of any
// length side by side, empty ones and one holding a NUL byte among them, come
// back whole, in order and by index.
TEST(ScanMembers, GivesBackEachKeyWhateverItsLength) {
  const std::string longKey(300, 'k');
  const std::string withNul("x\0y", 3);
  const MemberScan scan = ScanMembers(Lines({"{", "\"\" : 1, \"a\" : 2,", "\"\" : {", "},",
                                             "\"" + longKey + "\" : 4,", "\"" + withNul + "\" : 5,",
                                             "\"\" : 6", "}"}));
  EXPECT_EQ(scan.fault, "");
  const std::vector<std::string> expected = {" 2-2", "a 2-2", " 3-4", longKey + " 5-5",
                                             withNul + " 6-6", " 7-7"};
  std::vector<std::string> inOrder;
  for (const Member& member : scan.members) {
    inOrder.push_back(member.key + " " + std::to_string(member.firstLine + 1) + "-" +
                      std::to_string(member.lastLine + 1));
  }
  EXPECT_EQ(inOrder, expected);
  ASSERT_EQ(scan.members.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Member member = scan.members[i];
    EXPECT_EQ(member.key + " " + std::to_string(member.firstLine + 1) + "-" +
                  std::to_string(member.lastLine + 1),
              expected[i])
        << " member " << i;
  }
  EXPECT_EQ(scan.members.back().key, "");
}

struct FaultCase {
  std::vector<std::string> lines;
  const char* fault;
};

const FaultCase kFaultCases[] = {
    // a string that runs over a line
    {{"{", "\"a\" : \"one", "two\"", "}"}, "line 2: a string does not end on its line"},
    {{"{", "\"a\" : \"one\\", "\"", "}"}, "line 2: a string does not end on its line"},
    {{"{", "\"a", "\" : 1", "}"}, "line 2: a string does not end on its line"},
    {{"{", "\"a\" : { \"t\" : \"x", "\" }", "}"}, "line 2: a string does not end on its line"},
    // text after the object
    {{"{", "\"a\" : 1", "}", "{", "}"}, "line 4: text after the object"},
    {{"{", "\"a\" : 1", "} ,"}, "line 3: text after the object"},
    {{"{}", "// fine", "x"}, "line 3: text after the object"},
    // no object, or not only one
    {{}, "the text holds no JSON object"},
    {{"", "  // only a note", ""}, "the text holds no JSON object"},
    {{"\xEF\xBB\xBF"}, "the text holds no JSON object"},
    {{"[", "]"}, "line 1: the text does not begin with \"{\""},
    {{"/* note */", "{}"}, "line 1: the text does not begin with \"{\""},
    {{"", "\"a\" : 1"}, "line 2: the text does not begin with \"{\""},
    {{"{", "\xEF\xBB\xBF\"a\" : 1", "}"}, "line 2: a member's key was expected"},
    // objects and values that do not end, or end with the wrong closer
    {{"{", "\"a\" : 1,"}, "the object that begins on line 1 does not end"},
    {{"{", "\"a\" : 1"}, "the object that begins on line 1 does not end"},
    {{"{", "\"a\" : {", "\"b\" : 1"}, "the value that begins on line 2 does not end"},
    {{"{", "\"a\" : [1}", "}"}, "line 2: \"}\" where \"]\" was expected"},
    {{"{", "\"a\" : {", "]", "}"}, "line 3: \"]\" where \"}\" was expected"},
    // members that are not key, colon and value
    {{"{", "a : 1", "}"}, "line 2: a member's key was expected"},
    {{"{", "/ \"a\" : 1", "}"}, "line 2: a member's key was expected"},
    {{"{", "\"a\" : 1,,", "}"}, "line 2: a member's key was expected"},
    {{"{", "\"a\" 1", "}"}, "line 2: a \":\" was expected after \"a\""},
    {{"{", "\"a\x01\" 1", "}"}, "line 2: a \":\" was expected after \"a\\x01\""},
    {{"{", "\"a\""}, "the text ends: a \":\" was expected after \"a\""},
    {{"{", "\"a\" :"}, "the text ends where the value of \"a\" was expected"},
    {{"{", "\"a\" : ,", "}"}, "line 2: a value was expected"},
    {{"{", "\"a\" : }"}, "line 2: a value was expected"},
    {{"{", "\"a\" : 1", "\"b\" : 2", "}"}, "line 3: a \",\" or \"}\" was expected after \"a\""},
    {{"{", "\"a\" : {} {}", "}"}, "line 2: a \",\" or \"}\" was expected after \"a\""},
};

TEST(ScanMembers, SaysWhyATextIsNotOneObject) {
  for (const FaultCase& c : kFaultCases) {
    const MemberScan scan = ScanMembers(Lines(c.lines));
    EXPECT_EQ(scan.fault, c.fault) << " input: " << Show(c.lines);
    EXPECT_EQ(ShowMembers(scan), "") << " input: " << Show(c.lines);
  }
}

}  // namespace
}  // namespace quilvex
