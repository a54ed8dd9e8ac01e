// The readers and writers are tuned for large files (blocks gathered once,
// subkey lines indexed); these tests compare them with the plain step-by-step
// rules on layouts chosen to reach every shortcut, and on many generated ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "text/creature_text.h"
#include "tests/reference/by_key.h"
#include "tests/reference/observe.h"
#include "text/readers.h"
#include "tests/reference/reference_rules.h"
#include "text/writers.h"
#include "tests/support/text_lines.h"

namespace quilvex {
namespace {

using test::Lines;

using reference::Outcome;

std::string Show(const CreatureText& text) {
  std::string shown;
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    shown += "[" + std::string(LineAt(text, i)) + "]";
  }
  return shown;
}

// Compares every reader and writer with its plain rule for one key.
void ExpectSameAsRules(const CreatureText& text, const std::string& key) {
  const std::string where = "key [" + key + "] in " + Show(text);
  EXPECT_EQ(reference::ObserveReadKeyValue(text, key), reference::ReadKeyValue(text, key)) << where;
  EXPECT_EQ(HasKey(text, key), reference::HasKey(text, key)) << where;
  const std::string_view keys[] = {key, R"("POISON")", R"("type")", key, "\"\""};
  const std::vector<bool> found = HasKeys(text, keys);
  for (std::size_t k = 0; k < std::size(keys); ++k) {
    EXPECT_EQ(found[k], reference::HasKey(text, keys[k]))
        << "HasKeys [" << keys[k] << "] " << where;
  }
  EXPECT_EQ(reference::ObserveReadBlockVal(text, key), reference::ReadBlockVal(text, key)) << where;
  EXPECT_EQ(reference::ObserveReadMinMax(text, key), reference::ReadMinMax(text, key)) << where;

  CreatureText real = text;
  CreatureText plain = text;
  EXPECT_EQ(reference::ObserveWriteKeyValue(real, key, 12),
            reference::WriteKeyValue(plain, key, 12))
      << where;
  EXPECT_EQ(JoinCreatureText(real), JoinCreatureText(plain)) << where;

  real = text;
  plain = text;
  WriteMinMax(real, key, 2, 5);
  reference::WriteMinMax(plain, key, 2, 5);
  EXPECT_EQ(JoinCreatureText(real), JoinCreatureText(plain)) << where;
}

struct Case {
  const char* what;
  std::vector<std::string> lines;
};

const Case kCases[] = {
    // many key lines closing on one line: each block is the tail of the first
    {"no val in a shared block",
     {R"("type" : "POISON",)", R"("type" : "POISON",)", R"("type" : "POISON",)", "}"}},
    {"val -1 seen from every key line, then a later block",
     {R"("type" : "POISON",)", R"("type" : "POISON", "val" : -1,)", R"("type" : "POISON",)", "},",
      R"("type" : "POISON", "val" : 8 })"}},
    {"a val that only the later key lines see",
     {R"("type" : "POISON",)", R"("x" : 1,)", R"("type" : "POISON", "val" : 4)", "}"}},
    {"a backslash that only the first key line sees",
     {R"("type" : "POISON", "p" : "\\",)", R"("type" : "POISON", "val" : 6)", "}"}},
    {"a backslash between two vals",
     {R"("type" : "POISON", "val" : -1, "\\",)", R"("type" : "POISON", "val" : 3 })"}},
    {"an inner key split over two lines", {R"("type" : "POISON", "va)", R"(l" : 9 })"}},
    {"comment lines inside a shared block",
     {R"("type" : "POISON",)", R"(// "val" : 80, })", R"("type" : "POISON",)", R"("val" : 30)",
      "}"}},
    // ReadMinMax: max found early, min only in a later block
    {"max in a shared block, min further down",
     {R"("damage" : { "max" : 3,)", R"("damage" : {)", "},", R"("damage" : { "min" : 2 })"}},
    {"max -1 from every key line",
     {R"("damage" : { "max" : -1,)", R"("damage" : {)", R"("min" : 1 })"}},
    {"min without comma at the end of a long block",
     {R"("damage" : {)", R"("max" : 3,)", R"("damage" : {)", R"("min" : 1   })"}},
    {"value running to the end of the block",
     {R"("type" : "POISON",)", R"("val" :)", "  7", "   }"}},
    // WriteMinMax: subkey lines shared by many key lines, rewritten in between
    {"many key lines, one subkey line",
     {R"("damage" : {)", R"("damage" : {)", R"("damage" : {)", R"("min" : 1, "max" : 3 })"}},
    {"a rewrite that hides a later key",
     {R"("damage" : {)", R"("max" : "damage" \ , "min" : 1)", R"("damage" : { "max" : 4 })"}},
    {"a rewrite that uncovers a later key",
     {R"("damage" : {)", R"("max" : \ , "damage" "min" : 1)", R"("min" : 7, "max" : 8)"}},
    {"max and min share the key's line and later lines",
     {R"("damage" : { "max" : 3, "min" : 1 },)", R"("damage" : { "min" : 4 },)",
      R"("max" "min" : 6)"}},
    {"a max line with the min after the colon",
     {R"("damage" :)", R"("max" : "min" : 3)", R"("damage" :)", R"("min" : 2)"}},
    // HasKeys: names between adjacent quotes, "type" before or after them
    {"a name inside another quoted text",
     {R"("x" : "a "POISON" b",)", R"("type" "POISON" \ "POISON")", R"(// "POISON")"}},
    {"type after the name, then before it",
     {R"("POISON" : { "type" : "POISON" })", R"(""POISON"" "type")", R"("type""POISON")"}},
    {"a colon only at the start of the line", {": 4}", "x", ":"}},
    // stack experience: abilities inside its block are not present
    {"an ability inside and outside a stack-experience list",
     {R"("stackExperience" : [)", R"({ "bonus" : { "type" : "POISON" }, "val" : 3 })", "],",
      R"("POISON" : { "val" : 2 })"}},
    {"a stack-experience block that never closes",
     {R"("stackExperience" : // ranks)", R"({ "x" : "]" // ])", R"("type" : "POISON")"}},
    {"subkey lines without a colon are passed over",
     {R"("damage" : {)", R"("max" "3")", R"("min")", R"("max" : 3, "min" : 1 })"}},
};

// Every key the tool asks about has the usual quoted form, and the readers
// take no other.
const char* const kKeys[] = {R"("POISON")", R"("damage")", R"("val")", R"("max")",
                             R"("min")",    R"("type")",   R"("")",    R"("stackExperience")"};

TEST(RulesDifferential, ChosenLayouts) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* key : kKeys) ExpectSameAsRules(Lines(c.lines), key);
  }
}

TEST(RulesDifferential, GeneratedLayouts) {
  const char* const tokens[] = {R"("type")",   R"("val")", R"("max")", R"("min")", R"("damage")",
                                R"("POISON")", ":",        ",",        "}",        "{",
                                " ",           "\t",       "//",       "\\",       "-1",
                                "3",           "0",        "x",        "\"",       "2147483648",
                                R"("stackExperience")", "[", "]"};
  std::mt19937 random(20240611);  // fixed, so that a failure can be run again
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 4000; ++round) {
    std::vector<std::string> lines(1 + pick(10));
    for (std::string& line : lines) {
      for (std::size_t t = pick(9); t > 0; --t) line += tokens[pick(std::size(tokens))];
    }
    const CreatureText text = Lines(lines);
    ExpectSameAsRules(text, kKeys[pick(std::size(kKeys))]);
    if (::testing::Test::HasFailure()) return;  // one failing text is enough to read
  }
}

}  // namespace
}  // namespace quilvex
