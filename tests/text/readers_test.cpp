/*
 * Feeds small creature texts to the readers and compares what comes back with fixed tables. A
 * row's lines are joined into a fresh text, so no row depends on another or on the order in which
 * rows run. Rows that yield a value are compared in a plain loop, while rows that must fail go
 * through ExpectRaises, which checks both the exception type and the whole message. Together the
 * rows pin down the line rules: where a value may stand, which lines are hidden, and which line or
 * block decides.
 */
#include "text/readers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "text/text_errors.h"
#include "tests/reference/by_key.h"
#include "tests/support/messages.h"
#include "tests/support/text_lines.h"

namespace quilvex {
namespace {

using test::Lines;

// Brackets keep the line borders visible in a failure message: {"a", "b"} shows as [a][b], and a
// text of no lines shows as nothing.
std::string Show(const std::vector<std::string>& lines) {
  std::string shown;
  for (const std::string& line : lines) shown += "[" + line + "]";
  return shown;
}

// ---------------------------------------------------------------- ReadKeyValue

struct KeyCase {
  // An element becomes one line ended by LF, so splitting a key and its value over two elements
  // puts them on different lines, which the readers treat differently.
  std::vector<std::string> lines;
  // Written with its quotes, as it stands in the text; that is why "attack" does not match inside
  // "attackBonus".
  const char* key;
  // A -1 here means either that no value was found or that the text itself says -1; the readers'
  // result does not tell the two apart.
  std::int32_t expected;
};

// Raw strings make a backslash in a row a real byte of the text, not an escape. The row with tabs
// is a plain string because it needs \t to be turned into tabs.
const KeyCase kReadKeyCases[] = {
    // the usual layouts
    {{R"("attack" : 3,)"}, R"("attack")", 3},
    {{R"("attack":3,)"}, R"("attack")", 3},
    {{R"("attack" : 3)"}, R"("attack")", 3},
    {{R"("attack"   :   3  ,)"}, R"("attack")", 3},
    {{"\t\"attack\"\t:\t3\t,"}, R"("attack")", 3},
    {{R"("speed" : 5})"}, R"("speed")", 5},
    {{R"("speed" : 5 })"}, R"("speed")", 5},
    {{R"("attack" : -7,)"}, R"("attack")", -7},
    // a backslash before the key hides the line; one after it does not
    {{R"(\"attack" : 5,)", R"("attack" : 9)"}, R"("attack")", 9},
    {{R"(\"attack" : 5,)"}, R"("attack")", -1},
    {{R"("attack" : 3, \ more)"}, R"("attack")", 3},
    // the key as another key's value has no colon after it
    {{R"("name" : "attack",)", R"("attack" : 7,)"}, R"("attack")", 7},
    // two keys on one line: the value ends at the first comma
    {{R"("attack" : 3, "defense" : 4)"}, R"("attack")", 3},
    {{R"("attack" : 3, "defense" : 4)"}, R"("defense")", 4},
    // -1 in the file is the same as no figure; the first value line decides
    {{R"("attack" : -1,)", R"("attack" : 5,)"}, R"("attack")", -1},
    {{R"("attack" : 4,)", R"("attack" : 5,)"}, R"("attack")", 4},
    // searching is case-sensitive and keys carry their quotes
    {{R"("Attack" : 3,)"}, R"("attack")", -1},
    {{R"("attackBonus" : 3,)"}, R"("attack")", -1},
    // commented-out lines do not count
    {{R"(// "attack" : 9,)", R"("attack" : 2,)"}, R"("attack")", 2},
    {{R"(   //"attack" : 9,)"}, R"("attack")", -1},
    {{R"("attack" : 2, // was 9)"}, R"("attack")", 2},
    {{}, R"("attack")", -1},
};

// EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run shows all the rows
// that a change to the reader breaks.
TEST(ReadKeyValue, ReadsTheValueAfterTheColon) {
  for (const KeyCase& c : kReadKeyCases) {
    EXPECT_EQ(ReadKeyValue(Lines(c.lines), c.key), c.expected) << c.key << " in " << Show(c.lines);
  }
}

// Tells apart text that runs out from text that is no number. After "attack" a bare colon at the
// line's end is kRange, but a colon, a space and a comma is kConversion, with an empty value
// quoted. A figure too big for 32 bits, such as 99999999999, is kConversion as well, despite the
// other name.
enum class Raises { kRange, kConversion };
struct RaiseCase {
  std::vector<std::string> lines;
  const char* key;
  // Chooses the exception type in ExpectRaises; a type cannot be stored in a table row, so this
  // value stands in for it.
  Raises raises;
  const char* message;  // the whole message, "line N: ..." and the line it quotes
};

// Two details are easy to break here. The quoted line comes without its trailing blanks, as the
// second row shows. A comma directly after the colon does not end the value, so "attack":,3 reads
// as ",3", while with a space before the comma the value reads as empty.
const RaiseCase kReadKeyRaises[] = {
    {{R"("attack":)", "3,"},
     R"("attack")",
     Raises::kRange,
     "line 1: no value follows the colon of \"attack\"; the value must stand on the same line as "
     "its key, for example \"attack\" : 3\n"
     "The line reads: \"attack\":"},  // the WRONG layout
    {{R"("attack" :  )", "3,"},
     R"("attack")",
     Raises::kRange,
     "line 1: no value follows the colon of \"attack\"; the value must stand on the same line as "
     "its key, for example \"attack\" : 3\n"
     "The line reads: \"attack\" :"},
    {{R"("attack")", ": 3,"},
     R"("attack")",
     Raises::kRange,
     "line 1: nothing follows \"attack\" on its line; its colon and value must stand on the same "
     "line as the key, for example \"attack\" : 3\n"
     "The line reads: \"attack\""},  // colon on the next line
    {{R"("attack"  )"},
     R"("attack")",
     Raises::kRange,
     "line 1: nothing follows \"attack\" on its line; its colon and value must stand on the same "
     "line as the key, for example \"attack\" : 3\n"
     "The line reads: \"attack\""},
    {{R"("attack":,3)"},
     R"("attack")",
     Raises::kConversion,
     "line 1: the value of \"attack\" must be a whole number, but it reads \",3\"\n"
     "The line reads: \"attack\":,3"},
    {{R"("attack": ,)"},
     R"("attack")",
     Raises::kConversion,
     "line 1: the value of \"attack\" must be a whole number, but it reads \"\"\n"
     "The line reads: \"attack\": ,"},
    {{R"("level" : "one",)"},
     R"("level")",
     Raises::kConversion,
     "line 1: the value of \"level\" must be a whole number, but it reads \"one\"\n"
     "The line reads: \"level\" : \"one\","},
    // a string brings its own quotes; a text that only begins with one does not
    {{R"("attack": "FAERATTK.wav",)"},
     R"("attack")",
     Raises::kConversion,
     "line 1: the value of \"attack\" must be a whole number, but it reads \"FAERATTK.wav\"\n"
     "The line reads: \"attack\": \"FAERATTK.wav\","},
    {{R"("attack": "3)"},
     R"("attack")",
     Raises::kConversion,
     "line 1: the value of \"attack\" must be a whole number, but it reads \"\"3\"\n"
     "The line reads: \"attack\": \"3"},
    {{R"("speed" : 5.5,)"},
     R"("speed")",
     Raises::kConversion,
     "line 1: the value of \"speed\" must be a whole number, but it reads \"5.5\"\n"
     "The line reads: \"speed\" : 5.5,"},
    {{R"("speed" : 99999999999,)"},
     R"("speed")",
     Raises::kConversion,
     "line 1: the value of \"speed\" reads \"99999999999\", which is outside the whole numbers "
     "this tool reads (-2147483648 to 2147483647)\n"
     "The line reads: \"speed\" : 99999999999,"},
    {{R"("speed" : 5 // fast)"},
     R"("speed")",
     Raises::kConversion,
     "line 1: the value of \"speed\" must be a whole number, but it reads \"5 // fast\"\n"
     "The line reads: \"speed\" : 5 // fast"},
};

// The reader raises with the whole message a modder reads.
void ExpectRaises(const RaiseCase& c, const std::function<void(const CreatureText&)>& read) {
  // Built before the expectation, so that an exception from building the text could not pass for
  // the one the reader owes.
  const CreatureText text = Lines(c.lines);
  // The macro needs the exception type spelled out in the source, hence one branch for each kind.
  if (c.raises == Raises::kRange) {
    EXPECT_THROW_MESSAGE(read(text), RangeError, c.message);
  } else {
    EXPECT_THROW_MESSAGE(read(text), ConversionError, c.message);
  }
}

TEST(ReadKeyValue, RaisesOnValuesItCannotRead) {
  for (const RaiseCase& c : kReadKeyRaises) {
    // The checks inside ExpectRaises sit on the same source lines for every row, so the trace is
    // what tells which row failed. It ends with the loop's turn.
    SCOPED_TRACE(Show(c.lines));
    // The reader's result is dropped because a return is itself the failure. Capturing the row by
    // reference is fine, as the lambda runs before the loop moves on.
    ExpectRaises(c, [&c](const CreatureText& text) { ReadKeyValue(text, c.key); });
  }
}

TEST(ReadKeyValue, ErrorSaysWhichLineAndKeyAndWhatToDo) {
  // The key stands on the second line to show that the reported line counts from 1, and the 3 on
  // the line below must not be taken as its value.
  const CreatureText text = Lines({"{", R"(  "attack":)", "  3,"});
  try {
    ReadKeyValue(text, R"("attack")");
    // Reached only when the reader returns normally. An exception of another type passes the
    // handler below and is reported by the test framework.
    FAIL() << "no error";
  } catch (const RangeError& error) {
    // The place is checked apart from the message, since code that catches the error can read the
    // line and key without parsing words.
    EXPECT_EQ(error.place().line, 2u);
    EXPECT_EQ(error.place().key, R"("attack")");
    // The line was given with two leading spaces, but the message quotes it without them.
    EXPECT_STREQ(error.what(),
                 "line 2: no value follows the colon of \"attack\"; the value must stand on the "
                 "same line as its key, for example \"attack\" : 3\n"
                 "The line reads: \"attack\":");
  }
}

TEST(ReadKeyValue, ConversionErrorQuotesTheValue) {
  try {
    // The text is a temporary and is gone by the time the handler runs, so the error must hold its
    // own copy of the words it quotes.
    ReadKeyValue(Lines({R"("level" : "one",)"}), R"("level")");
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(),
                 "line 1: the value of \"level\" must be a whole number, but it reads "
                 "\"one\"\nThe line reads: \"level\" : \"one\",");
  }
}

// ---------------------------------------------------------------- HasKey

struct HasCase {
  // Shared by the tests of HasKey and HasKeyLine, which judge similar lines by different rules.
  std::vector<std::string> lines;
  bool expected;
};

// On a line that holds "type", the first place of the key must come after it; on a line without
// "type" the key alone is enough. So "SHOOTER" : { "type" : "SHOOTER" } does not count, though the
// key also stands after "type", yet a later line may still make the result true.
const HasCase kHasKeyCases[] = {
    {{R"("type" : "SHOOTER")"}, true},
    {{R"("SHOOTER")"}, true},
    {{R"("SHOOTER" : { "type" : "SHOOTER" })"}, false},
    {{R"("SHOOTER" : { "type" : "SHOOTER" })", R"("type" : "SHOOTER")"}, true},
    {{R"(\ "type" : "SHOOTER")"}, false},
    {{R"("type" : "SHOOTER" \)"}, true},
    {{R"("type" : "shooter")"}, false},
    {{R"("type" : "SHOOTERS")"}, false},
    {{R"(// "type" : "SHOOTER",)"}, false},
    {{R"("type" : "FLYING", // "SHOOTER")"}, false},
    {{}, false},
};

TEST(HasKey, CountsALineWhereTheKeyFollowsAnyType) {
  for (const HasCase& c : kHasKeyCases) {
    // The key is fixed for the whole table, so rows hold just the lines and the answer.
    EXPECT_EQ(HasKey(Lines(c.lines), R"("SHOOTER")"), c.expected) << Show(c.lines);
  }
}

TEST(HasKeyLine, CountsEveryLineWhereTheKeyIsNotHidden) {
  // The third row has the same shape as one that HasKey turns down, and is true here: this is
  // where the two functions differ. In the row with two lines the first is hidden by its comment
  // and the second decides.
  const HasCase cases[] = {
      {{R"("advMapAmount" : { "min" : 1 },)"}, true},
      {{R"("advMapAmount")"}, true},                                // no colon or value needed
      {{R"("advMapAmount" : { "type" : "advMapAmount" })"}, true},  // "type" does not matter
      {{R"(\ "advMapAmount" : {)"}, false},
      {{R"(// "advMapAmount" : {)"}, false},
      {{R"("x" : 1, // "advMapAmount" : {)", R"("advMapAmount" :)"}, true},
      {{R"("advmapamount" : {)"}, false},
      {{}, false},
  };
  for (const HasCase& c : cases) {
    EXPECT_EQ(HasKeyLine(Lines(c.lines), R"("advMapAmount")"), c.expected) << Show(c.lines);
  }
}

// ---------------------------------------------------------------- ReadBlockVal

const KeyCase kBlockValCases[] = {
    {{R"("type" : "POISON",)", R"("val" : 50)", "},"}, R"("POISON")", 50},
    {{R"("p" : { "type" : "POISON", "val" : 50 },)"}, R"("POISON")", 50},
    {{R"("p" : { "type" : "POISON", "val" : 50 })"}, R"("POISON")", 50},
    {{R"("p" : { "type" : "POISON", "val" : 50})"}, R"("POISON")", 50},
    // no closing brace from the key's line on
    {{R"("type" : "POISON",)", R"("val" : 50)"}, R"("POISON")", -1},
    // "val" before the key's line is never seen
    {{R"("val" : 50,)", R"("type" : "POISON" })"}, R"("POISON")", -1},
    // a first block without a usable "val", then one with it
    {{R"("type" : "POISON" },)", R"("type" : "POISON", "val" : 7 })"}, R"("POISON")", 7},
    {{R"("type" : "POISON", "val" : -1 },)", R"("type" : "POISON", "val" : 7 })"}, R"("POISON")",
     7},
    // the next candidate is the line after the key's line, not after the block
    {{R"("type" : "POISON", "x" : "\\",)", R"("type" : "POISON",)", R"("val" : 9 })"},
     R"("POISON")", 9},
    // a commented-out "val" line inside the block is passed over
    {{R"("type" : "POISON",)", R"(// "val" : 80,)", R"("val" : 30)", "}"}, R"("POISON")", 30},
    // a commented-out line holding a brace does not close the block
    {{R"("type" : "POISON",)", R"(// })", R"("val" : 30)", "}"}, R"("POISON")", 30},
    // a commented-out ability is no block of the key
    {{R"(// "type" : "POISON", "val" : 80 },)"}, R"("POISON")", -1},
    {{}, R"("POISON")", -1},
};

// A -1 does not settle the search here as it does for ReadKeyValue: a block whose "val" is -1 is
// passed over and the 7 of the next block is returned. A block with no closing brace gives -1 even
// when its "val" is readable.
TEST(ReadBlockVal, ReadsValInTheBlockOfTheKey) {
  for (const KeyCase& c : kBlockValCases) {
    EXPECT_EQ(ReadBlockVal(Lines(c.lines), c.key), c.expected) << Show(c.lines);
  }
}

const RaiseCase kBlockValRaises[] = {
    // the block text ends with "val"
    {{R"("type" : "POISON" }, "val")"},
     R"("POISON")",
     Raises::kRange,
     "line 1: nothing follows \"val\" in the block of \"POISON\" that begins on this line; its "
     "colon and value must stand on the same line as \"val\", for example \"val\" : 3\n"
     "The line reads: \"type\" : \"POISON\" }, \"val\""},
    // only a closing brace after "val"
    {{R"("type" : "POISON", "val"  })"},
     R"("POISON")",
     Raises::kRange,
     "line 1: nothing follows \"val\" in the block of \"POISON\" that begins on this line; its "
     "colon and value must stand on the same line as \"val\", for example \"val\" : 3\n"
     "The line reads: \"type\" : \"POISON\", \"val\"  }"},
    // only the colon and a brace
    {{R"("type" : "POISON", "val" : })"},
     R"("POISON")",
     Raises::kRange,
     "line 1: no value follows the colon of \"val\" in the block of \"POISON\" that begins on this "
     "line; the value must stand on the same line as its key, for example \"val\" : 3\n"
     "The line reads: \"type\" : \"POISON\", \"val\" : }"},
    {{R"("type" : "POISON", "val" : "x" })"},
     R"("POISON")",
     Raises::kConversion,
     "line 1: the value of \"val\" in the block of \"POISON\" that begins on this line must be a "
     "whole number, but it reads \"x\"\n"
     "The line reads: \"type\" : \"POISON\", \"val\" : \"x\" }"},
    {{"{", R"("type" : "POISON",)", R"("val" : 1.5)", "}"},
     R"("POISON")",
     Raises::kConversion,
     "line 2: the value of \"val\" in the block of \"POISON\" that begins on this line must be a "
     "whole number, but it reads \"1.5\"\n"
     "The line reads: \"type\" : \"POISON\","},
};

TEST(ReadBlockVal, RaisesOnBlocksItCannotRead) {
  for (const RaiseCase& c : kBlockValRaises) {
    SCOPED_TRACE(Show(c.lines));
    ExpectRaises(c, [&c](const CreatureText& text) { ReadBlockVal(text, c.key); });
  }
}

// ---------------------------------------------------------------- ReadMinMax

struct MinMaxCase {
  // Several rows spread one block over many lines, because the subkeys may stand on other lines
  // than the key.
  std::vector<std::string> lines;
  // In the order of the checks, with max before min, although most texts write "min" first: 0, 3,
  // 1 means success, max 3, min 1. The result is 0 when both were found and -1 otherwise.
  std::int32_t result, max, min;
};

// The two subkeys are not treated alike. With "max" alone the result is -1 but max is still 3;
// with "min" alone both come back as -1. They may also come from different blocks: max 3 from the
// first and min 2 from the second make a success.
const MinMaxCase kMinMaxCases[] = {
    {{R"("damage" :)", "{", R"("min" : 1,)", R"("max" : 3)", "},"}, 0, 3, 1},
    {{R"("damage" : { "min" : 1, "max" : 3 },)"}, 0, 3, 1},
    {{R"("damage" : { "min" : 1, "max" : 3 })"}, 0, 3, 1},
    {{R"("damage" : { "max" : 3, "min" : 1 },)"}, 0, 3, 1},
    {{R"("damage" : { "min" : 1, "max" : 3 } })"}, 0, 3, 1},
    // a missing subkey
    {{R"("damage" : { "min" : 1 },)"}, -1, -1, -1},
    {{R"("damage" : { "max" : 3 },)"}, -1, 3, -1},
    {{R"("damage" : { "max" : 3 },)", R"("damage" : { "min" : 2 },)"}, 0, 3, 2},
    {{R"("damage" : {)", R"("min" : 1,)", R"("max" : 3)"}, -1, -1, -1},
    // commented-out subkey lines are passed over
    {{R"("damage" : {)", R"(// "min" : 9,)", R"("min" : 1,)", R"(//"max" : 9)", R"("max" : 3)",
      "},"},
     0, 3, 1},
    {{}, -1, -1, -1},
};

TEST(ReadMinMax, ReadsBothSubkeysOfTheBlock) {
  for (const MinMaxCase& c : kMinMaxCases) {
    // No row expects 42, so a value the reader forgot to set shows up as a mismatch even where -1
    // is expected.
    std::int32_t max = 42;
    std::int32_t min = 42;
    EXPECT_EQ(ReadMinMax(Lines(c.lines), R"("damage")", max, min), c.result) << Show(c.lines);
    // Checked also when the result is -1, since callers then still get both values set.
    EXPECT_EQ(max, c.max) << Show(c.lines);
    EXPECT_EQ(min, c.min) << Show(c.lines);
  }
}

// In the first and third rows "max" reads well as 3 before "min" fails, which makes them the rows
// that would catch a reader storing max too early.
const RaiseCase kMinMaxRaises[] = {
    // only the "max" step drops a closing brace before it trims
    {{R"("damage" : { "max" : 3, "min" : 1 } })"},
     R"("damage")",
     Raises::kConversion,
     "line 1: the value of \"min\" in the block of \"damage\" that begins on this line must be a "
     "whole number, but it reads \"1 }\"\n"
     "The line reads: \"damage\" : { \"max\" : 3, \"min\" : 1 } }"},
    // nothing after "max" but the brace
    {{R"("damage" : { "min" : 1, "max"})"},
     R"("damage")",
     Raises::kRange,
     "line 1: nothing follows \"max\" in the block of \"damage\" that begins on this line; its "
     "colon and value must stand on the same line as \"max\", for example \"max\" : 3\n"
     "The line reads: \"damage\" : { \"min\" : 1, \"max\"}"},
    // the block text ends with "min"
    {{R"("damage" : { }, "max" : 3, "min")"},
     R"("damage")",
     Raises::kRange,
     "line 1: nothing follows \"min\" in the block of \"damage\" that begins on this line; its "
     "colon and value must stand on the same line as \"min\", for example \"min\" : 3\n"
     "The line reads: \"damage\" : { }, \"max\" : 3, \"min\""},
    // the error names the key line where the block begins
    {{"{", R"("damage" : {)", R"("max" : "x",)", R"("min" : 1 })"},
     R"("damage")",
     Raises::kConversion,
     "line 2: the value of \"max\" in the block of \"damage\" that begins on this line must be a "
     "whole number, but it reads \"x\"\n"
     "The line reads: \"damage\" : {"},
    {{R"("damage" : { "min" : 99999999999, "max" : 3 })"},
     R"("damage")",
     Raises::kConversion,
     "line 1: the value of \"min\" in the block of \"damage\" that begins on this line reads "
     "\"99999999999\", which is outside the whole numbers this tool reads (-2147483648 to "
     "2147483647)\n"
     "The line reads: \"damage\" : { \"min\" : 99999999999, \"max\" : 3 }"},
};

TEST(ReadMinMax, RaisesOnBlocksItCannotReadAndWritesNothing) {
  for (const RaiseCase& c : kMinMaxRaises) {
    SCOPED_TRACE(Show(c.lines));
    // Set anew for every row, so a value written in one row cannot carry over and blur the next.
    std::int32_t max = 42;
    std::int32_t min = 42;
    ExpectRaises(c, [&](const CreatureText& text) { ReadMinMax(text, c.key, max, min); });
    // After an exception both variables must be as they were, unlike after a plain -1, where they
    // are overwritten. A reader that filled max before it had read "min" would leave 3 here.
    EXPECT_EQ(max, 42);
    EXPECT_EQ(min, 42);
  }
}

}  // namespace
}  // namespace quilvex
