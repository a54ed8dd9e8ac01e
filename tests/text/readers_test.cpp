#include "text/readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_errors.h"
#include "tests/support/text_lines.h"

namespace quilvex {
namespace {

using test::Lines;

std::string Show(const std::vector<std::string>& lines) {
  std::string shown;
  for (const std::string& line : lines) shown += "[" + line + "]";
  return shown;
}

// ---------------------------------------------------------------- ReadKeyValue

struct KeyCase {
  std::vector<std::string> lines;
  const char* key;
  std::int32_t expected;
};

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

TEST(ReadKeyValue, ReadsTheValueAfterTheColon) {
  for (const KeyCase& c : kReadKeyCases) {
    EXPECT_EQ(ReadKeyValue(Lines(c.lines), c.key), c.expected) << c.key << " in " << Show(c.lines);
  }
}

enum class Raises { kRange, kConversion };
struct RaiseCase {
  std::vector<std::string> lines;
  const char* key;
  Raises raises;
};

const RaiseCase kReadKeyRaises[] = {
    {{R"("attack":)", "3,"}, R"("attack")", Raises::kRange},       // the WRONG layout
    {{R"("attack" :  )", "3,"}, R"("attack")", Raises::kRange},
    {{R"("attack")", ": 3,"}, R"("attack")", Raises::kRange},      // colon on the next line
    {{R"("attack"  )"}, R"("attack")", Raises::kRange},
    {{R"("attack":,3)"}, R"("attack")", Raises::kConversion},
    {{R"("attack": ,)"}, R"("attack")", Raises::kConversion},
    {{R"("level" : "one",)"}, R"("level")", Raises::kConversion},
    {{R"("speed" : 5.5,)"}, R"("speed")", Raises::kConversion},
    {{R"("speed" : 99999999999,)"}, R"("speed")", Raises::kConversion},
    {{R"("speed" : 5 // fast)"}, R"("speed")", Raises::kConversion},
};

TEST(ReadKeyValue, RaisesOnValuesItCannotRead) {
  for (const RaiseCase& c : kReadKeyRaises) {
    const CreatureText text = Lines(c.lines);
    if (c.raises == Raises::kRange) {
      EXPECT_THROW(ReadKeyValue(text, c.key), RangeError) << Show(c.lines);
    } else {
      EXPECT_THROW(ReadKeyValue(text, c.key), ConversionError) << Show(c.lines);
    }
  }
}

TEST(ReadKeyValue, ErrorSaysWhichLineAndKeyAndWhatToDo) {
  const CreatureText text = Lines({"{", R"(  "attack":)", "  3,"});
  try {
    ReadKeyValue(text, R"("attack")");
    FAIL() << "no error";
  } catch (const RangeError& error) {
    EXPECT_EQ(error.place().line, 2u);
    EXPECT_EQ(error.place().key, R"("attack")");
    EXPECT_STREQ(error.what(),
                 "line 2: no value follows the colon of \"attack\"; the value must stand on the "
                 "same line as its key, for example \"attack\" : 3\n"
                 "The line reads:   \"attack\":");
  }
}

TEST(ReadKeyValue, ConversionErrorQuotesTheValue) {
  try {
    ReadKeyValue(Lines({R"("level" : "one",)"}), R"("level")");
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(),
                 "line 1: the value of \"level\" must be a whole number, but it reads "
                 "\"\"one\"\"\nThe line reads: \"level\" : \"one\",");
  }
}

// ---------------------------------------------------------------- HasKey

struct HasCase {
  std::vector<std::string> lines;
  bool expected;
};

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
    EXPECT_EQ(HasKey(Lines(c.lines), R"("SHOOTER")"), c.expected) << Show(c.lines);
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

TEST(ReadBlockVal, ReadsValInTheBlockOfTheKey) {
  for (const KeyCase& c : kBlockValCases) {
    EXPECT_EQ(ReadBlockVal(Lines(c.lines), c.key), c.expected) << Show(c.lines);
  }
}

TEST(ReadBlockVal, RaisesOnBlocksItCannotRead) {
  // the block text ends with "val"
  EXPECT_THROW(ReadBlockVal(Lines({R"("type" : "POISON" }, "val")"}), R"("POISON")"), RangeError);
  // only a closing brace after "val"
  EXPECT_THROW(ReadBlockVal(Lines({R"("type" : "POISON", "val"  })"}), R"("POISON")"), RangeError);
  // only the colon and a brace
  EXPECT_THROW(ReadBlockVal(Lines({R"("type" : "POISON", "val" : })"}), R"("POISON")"), RangeError);
  EXPECT_THROW(ReadBlockVal(Lines({R"("type" : "POISON", "val" : "x" })"}), R"("POISON")"),
               ConversionError);
}

// ---------------------------------------------------------------- ReadMinMax

struct MinMaxCase {
  std::vector<std::string> lines;
  std::int32_t result, max, min;
};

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
    std::int32_t max = 42;
    std::int32_t min = 42;
    EXPECT_EQ(ReadMinMax(Lines(c.lines), R"("damage")", max, min), c.result) << Show(c.lines);
    EXPECT_EQ(max, c.max) << Show(c.lines);
    EXPECT_EQ(min, c.min) << Show(c.lines);
  }
}

TEST(ReadMinMax, OnlyTheMaxStepDropsAClosingBrace) {
  std::int32_t max = 42;
  std::int32_t min = 42;
  EXPECT_THROW(ReadMinMax(Lines({R"("damage" : { "max" : 3, "min" : 1 } })"}), R"("damage")", max,
                          min),
               ConversionError);
  EXPECT_EQ(max, 42);  // nothing written when it raises
  EXPECT_EQ(min, 42);
  EXPECT_THROW(ReadMinMax(Lines({R"("damage" : { "min" : 1, "max"})"}), R"("damage")", max, min),
               RangeError);
  // the block text ends with "min"
  EXPECT_THROW(ReadMinMax(Lines({R"("damage" : { }, "max" : 3, "min")"}), R"("damage")", max, min),
               RangeError);
}

TEST(ReadMinMax, ErrorNamesTheBlockAndItsLine) {
  std::int32_t max = 0;
  std::int32_t min = 0;
  try {
    ReadMinMax(Lines({"{", R"("damage" : {)", R"("max" : "x",)", R"("min" : 1 })"}),
               R"("damage")", max, min);
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.place().line, 2u);
    EXPECT_NE(std::string(error.what()).find(R"("max" in the block of "damage")"),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace quilvex
