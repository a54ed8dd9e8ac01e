/*
 * Runs the two writers on small texts and compares every resulting line with the expected one, so
 * a stray change to a neighbouring line fails as surely as a wrong number. Tables of before and
 * after lines drive the ordinary cases for WriteKeyValue and WriteMinMax. Separate tests cover the
 * value handed back, the errors raised and the line breaks. The writers change the text in place,
 * so each case builds its own.
 */
#include "text/writers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_errors.h"
#include "tests/reference/by_key.h"
#include "tests/support/messages.h"
#include "tests/support/text_lines.h"

namespace quilvex {
namespace {

using test::Lines;
using test::TextLines;

// One call of WriteKeyValue: before and after are whole texts, one string per line, and must match
// to the blank.
struct KeyCase {
  std::vector<std::string> before;
  // The quotes are part of the key.
  const char* key;
  std::int32_t value;
  std::vector<std::string> after;
};

// The new number replaces everything from just after the colon up to the comma, the brace or the
// end of the line, with one blank in front. So "attack" :    4, and "attack" : 4 , both become
// "attack" : 12, while blanks before the colon and a comment after the comma stay as they were.
const KeyCase kWriteKeyCases[] = {
    {{R"("attack" : 4,)"}, R"("attack")", 12, {R"("attack" : 12,)"}},
    {{R"("attack":4,)"}, R"("attack")", 12, {R"("attack": 12,)"}},
    {{R"("attack" :    4,)"}, R"("attack")", 12, {R"("attack" : 12,)"}},
    {{R"("attack" : 4 ,)"}, R"("attack")", 12, {R"("attack" : 12,)"}},
    {{R"("aiValue" : 1200)"}, R"("aiValue")", 800, {R"("aiValue" : 800)"}},
    {{R"("attack" : 4})"}, R"("attack")", 12, {R"("attack" : 12})"}},
    {{R"("attack" : 4,)"}, R"("attack")", -3, {R"("attack" : -3,)"}},
    {{"\t\t\"attack\"\t:\t4, // strong"}, R"("attack")", 5, {"\t\t\"attack\"\t: 5, // strong"}},
    // only the first line with a colon; a key without a colon is passed over
    {{R"("attack" : 4,)", R"("attack" : 6,)"}, R"("attack")", 1,
     {R"("attack" : 1,)", R"("attack" : 6,)"}},
    {{R"("list" : [ "attack" ],)", R"("attack" : 4,)"}, R"("attack")", 1,
     {R"("list" : [ "attack" ],)", R"("attack" : 1,)"}},
    {{R"("list" : [ "attack" ],)"}, R"("attack")", 1, {R"("list" : [ "attack" ],)"}},
    // a backslash before the key hides the line, one after it does not
    {{R"(\"attack" : 4,)", R"("attack" : 6,)"}, R"("attack")", 1,
     {R"(\"attack" : 4,)", R"("attack" : 1,)"}},
    {{R"("attack" : 4, \x)"}, R"("attack")", 1, {R"("attack" : 1, \x)"}},
    // a commented-out line is never rewritten
    {{R"(// "fightValue" : 4,)", R"("fightValue" : 6,)"}, R"("fightValue")", 1,
     {R"(// "fightValue" : 4,)", R"("fightValue" : 1,)"}},
    {{R"("defense" : 4,)"}, R"("attack")", 1, {R"("defense" : 4,)"}},
};

TEST(WriteKeyValue, SplicesTheNumberOnTheLineReadKeyValueReads) {
  for (const KeyCase& c : kWriteKeyCases) {
    CreatureText text = Lines(c.before);
    WriteKeyValue(text, c.key, c.value);
    EXPECT_EQ(TextLines(text), c.after) << c.before.front();
  }
}

TEST(WriteKeyValue, GivesBackTheValueItReplaced) {
  // The first line names the key without a colon after it, so the value handed back must come from
  // the second.
  CreatureText text = Lines({R"("list" : [ "aiValue" ],)", R"("aiValue" : 1200)"});
  EXPECT_EQ(WriteKeyValue(text, R"("aiValue")", 800), 1200);
  // Reads 800, the number the call above stored, which shows that the write reached the text.
  EXPECT_EQ(WriteKeyValue(text, R"("aiValue")", 7), 800);
  // An absent key is no error: the result is empty.
  EXPECT_EQ(WriteKeyValue(text, R"("fightValue")", 7), std::nullopt);
}

// A key with nothing after it on its line raises an error, unlike a key followed by other text but
// no colon, which is passed over.
TEST(WriteKeyValue, RaisesBeforeChangingAnyLine) {
  struct Case {
    std::vector<std::string> lines;
    // True where the line ends before a value is found, false where a value is there but is no
    // whole number.
    bool range;           // RangeError, else ConversionError
    const char* message;  // the whole message
  };
  // In the first two cases the rest of the entry stands on the next line and must not be picked up
  // from there. Lines are counted from 1 in the messages.
  const Case cases[] = {
      {{R"("attack":)", "4,"},
       true,
       "line 1: no value follows the colon of \"attack\"; the value must stand on the same line as "
       "its key, for example \"attack\" : 3\n"
       "The line reads: \"attack\":"},
      {{R"("attack")", ": 4"},
       true,
       "line 1: nothing follows \"attack\" on its line; its colon and value must stand on the same "
       "line as the key, for example \"attack\" : 3\n"
       "The line reads: \"attack\""},
      {{R"("attack" : 4.5,)"},
       false,
       "line 1: the value of \"attack\" must be a whole number, but it reads \"4.5\"\n"
       "The line reads: \"attack\" : 4.5,"},
      {{R"("attack" : "x",)"},
       false,
       "line 1: the value of \"attack\" must be a whole number, but it reads \"x\"\n"
       "The line reads: \"attack\" : \"x\","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    CreatureText text = Lines(c.lines);
    // The exception type is an argument of the macro and cannot be stored in the table, hence the
    // two branches.
    if (c.range) {
      EXPECT_THROW_MESSAGE(WriteKeyValue(text, R"("attack")", 1), RangeError, c.message);
    } else {
      EXPECT_THROW_MESSAGE(WriteKeyValue(text, R"("attack")", 1), ConversionError, c.message);
    }
    // Checked after the throw: a writer that cut out the old value before reading it would fail
    // here.
    EXPECT_EQ(TextLines(text), c.lines);
  }
}

// The key names the outer entry; min and max are the numbers for the subkeys found from its line
// on.
struct MinMaxCase {
  std::vector<std::string> before;
  const char* key;
  std::int32_t min, max;
  std::vector<std::string> after;
};

// A closing brace does not end the search for a subkey, but without a live key line nothing is
// rewritten, even where "min" and "max" are present. As with single values, blanks before a brace
// go: "max" : 3 } becomes "max" : 5}.
const MinMaxCase kWriteMinMaxCases[] = {
    // the usual layout, indented differently
    {{"\t\t\"damage\" :", "\t\t{", "\t\t\t\"min\" : 1,", "\t\t\t\"max\" : 3", "\t\t},"},
     R"("damage")", 2, 5,
     {"\t\t\"damage\" :", "\t\t{", "\t\t\t\"min\" : 2,", "\t\t\t\"max\" : 5", "\t\t},"}},
    {{R"("damage" :)", R"("min" : 1, "max" : 3)"}, R"("damage")", 2, 5,
     {R"("damage" :)", R"("min" : 2, "max" : 5)"}},
    {{R"("damage" : { "min" : 1, "max" : 3 },)"}, R"("damage")", 2, 5,
     {R"("damage" : { "min" : 2, "max" : 5},)"}},
    {{R"("advMapAmount" : {)", R"("min" : 10,)", R"("max" : 50})"}, R"("advMapAmount")", 20, 30,
     {R"("advMapAmount" : {)", R"("min" : 20,)", R"("max" : 30})"}},
    // a block without "max": the next "max" further down gets it
    {{R"("damage" : { "min" : 1 },)", R"("x" : { "max" : 9 })"}, R"("damage")", 2, 5,
     {R"("damage" : { "min" : 2},)", R"("x" : { "max" : 5})"}},
    // a key on two lines: the subkeys after each are rewritten
    {{R"("damage" : { "min" : 1, "max" : 3 },)", R"("damage" : { "min" : 4, "max" : 6 },)"},
     R"("damage")", 2, 5,
     {R"("damage" : { "min" : 2, "max" : 5},)", R"("damage" : { "min" : 2, "max" : 5},)"}},
    // commented-out and backslashed subkey lines are passed over
    {{R"("damage" : {)", R"(// "min" : 9,)", R"("min" : 1,)", R"(\ "max" : 9)", R"("max" : 3)",
      "},"},
     R"("damage")", 2, 5,
     {R"("damage" : {)", R"(// "min" : 9,)", R"("min" : 2,)", R"(\ "max" : 9)", R"("max" : 5)",
      "},"}},
    // a subkey line without a colon is passed over and the search goes on
    {{R"("damage" : {)", R"("max" "3")", R"("min" : 1, "max" : 3 })"}, R"("damage")", 2, 5,
     {R"("damage" : {)", R"("max" "3")", R"("min" : 2, "max" : 5})"}},
    {{R"("min" : 1,)", R"("max" : 3)"}, R"("damage")", 2, 5, {R"("min" : 1,)", R"("max" : 3)"}},
    {{R"(// "damage" : {)", R"("min" : 1,)", R"("max" : 3)"}, R"("damage")", 2, 5,
     {R"(// "damage" : {)", R"("min" : 1,)", R"("max" : 3)"}},
};

TEST(WriteMinMax, RewritesTheSubkeyLinesAfterEachKeyLine) {
  for (const MinMaxCase& c : kWriteMinMaxCases) {
    CreatureText text = Lines(c.before);
    WriteMinMax(text, c.key, c.min, c.max);
    EXPECT_EQ(TextLines(text), c.after) << c.before.front();
  }
}

TEST(WriteMinMax, KeepsEveryLineBreak) {
  // Mixes a CR LF, a lone CR and a last line without a break.
  CreatureText text = ParseCreatureText("\"damage\" : {\r\n\"min\" : 1,\r\"max\" : 3 }");
  WriteMinMax(text, R"("damage")", 2, 5);
  // Compares the joined text, since a list of lines would not show which break followed each one.
  EXPECT_EQ(JoinCreatureText(text), "\"damage\" : {\r\n\"min\" : 2,\r\"max\" : 5}");
}

}  // namespace
}  // namespace quilvex
