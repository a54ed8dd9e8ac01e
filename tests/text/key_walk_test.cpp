// A walk answers many keys at once; these tests compare its answers, and the
// readers and writers that take one, with the plain rules key by key, on texts
// with LF and with CR LF breaks (the walk has a way of its own for each) and
// after rewrites.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/reference/walk_check.h"
#include "tests/support/text_lines.h"
#include "text/key_walk.h"
#include "text/readers.h"
#include "text/text_errors.h"
#include "text/writers.h"

namespace quilvex {
namespace {

CreatureText Joined(const std::vector<std::string>& lines, const char* lineBreak) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + lineBreak;
  return ParseCreatureText(std::move(bytes));
}

TEST(KeyWalk, GeneratedLayoutsAgreeWithTheRules) {
  const char* const tokens[] = {R"("type")",   R"("val")",     R"("max")",   R"("min")",
                                R"("damage")", R"("POISON")",  R"("aiValue")", ":",
                                ",",           "}",            "{",          " ",
                                "\t",          "//",           "/",          "\\",
                                "-1",          "3",            "x",          "\"",
                                "\"\"",        "2147483648",   "\r"};
  const char* const keys[] = {R"("POISON")", R"("max")", R"("")", R"("fightValue")", "max", "\""};
  std::mt19937 random(20250301);  // fixed, so that a failure can be run again
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> lines(1 + pick(12));
    for (std::string& line : lines) {
      for (std::size_t t = pick(10); t > 0; --t) line += tokens[pick(std::size(tokens))];
    }
    for (const char* lineBreak : {"\n", "\r\n"}) {
      const CreatureText text = Joined(lines, lineBreak);
      const std::string differences = reference::WalkDiffers(text, keys[pick(std::size(keys))]);
      ASSERT_EQ(differences, "") << JoinCreatureText(text);
    }
  }
}

TEST(KeyWalk, CountsTheLinesOnItsWayAsTheyAreCountedAlone) {
  // The walk of an uncounted text counts its lines from the LFs it meets; the
  // marks and the count must be those of counting alone, whatever the lines'
  // lengths (a block holds sixteen bytes, a mark spans sixteen lines).
  const char* const pieces[] = {"", "\"type\": \"POISON\",", "x", "{", "\"max\" : 3",
                                "                                        ", "\"\""};
  const KeySet keys(std::vector<std::string_view>{R"("type")", R"("max")", R"("POISON")"});
  std::mt19937 random(20261225);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    for (std::size_t n = random() % 80; n > 0; --n) {
      bytes += pieces[random() % std::size(pieces)];
      if (random() % 4 != 0) bytes += '\n';
    }
    const CreatureText walked = ParseCreatureText(bytes);
    const CreatureText alone = ParseCreatureText(bytes);
    WalkKeys(walked, keys);
    ASSERT_EQ(LineCount(walked), LineCount(alone)) << bytes;
    ASSERT_EQ(walked.marks, alone.marks) << bytes;
    for (std::size_t i = 0; i < LineCount(alone); ++i) ASSERT_EQ(LineAt(walked, i), LineAt(alone, i));
  }
}

TEST(KeyWalk, KeysSeenByHundredsOnOneLineAndAcrossMarks) {
  // One long line of keys, then more lines than one mark spans, with keys far apart.
  std::string longLine;
  for (int i = 0; i < 500; ++i) longLine += R"("POISON" "type" "max" : 3, )";
  std::vector<std::string> lines = {longLine};
  for (int i = 0; i < 100; ++i) lines.push_back(i % 37 == 0 ? R"("min" : 4, "damage" : {)" : "");
  lines.push_back(R"("aiValue" : 5, "fightValue" : 6 })");
  for (const char* lineBreak : {"\n", "\r\n", "\r"}) {
    EXPECT_EQ(reference::WalkDiffers(Joined(lines, lineBreak), R"("fightValue")"), "");
  }
}

// What a walk learned of every key, as text, to compare two walks whole.
std::string Learned(const KeyWalk& walk) {
  std::string shown;
  for (std::size_t k = 0; k < walk.keys->size(); ++k) {
    const KeyLines& l = walk.Of(k);
    shown += std::string(walk.keys->key(k)) + ": " + std::to_string(l.counts) + " " +
             std::to_string(l.present) + " " + std::to_string(l.value) + "@" +
             std::to_string(l.valuePos) + " [" + std::string(l.valueText) + "] " +
             std::to_string(l.colon[0]) + " " + std::to_string(l.colon[1]) + "\n";
  }
  return shown;
}

TEST(KeyWalk, FollowsValueRewritesAsANewWalkWouldSeeTheText) {
  // Value lines as creature files write them, which the writer follows without
  // looking at the line again, among lines of other keys, quotes and comments
  // where it must.
  const char* const valueLines[] = {
      "\t\"aiValue\" : 1200,", "\"fightValue\": 7}", "\"aiValue\" :  3 } ,", "\"a:b\" : 4,",
      "\"fightValue\" : 5, \"aiValue\" : 6", "\"aiValue\" : 5 // \"fightValue\" : 3",
      "\"type\" \"aiValue\" : 9,", "\\ \"fightValue\" : 2,", "\"aiValue\" : 1, \"x\"",
      "\"fightValue\" : 8 \"\" : 1,"};
  const char* const tokens[] = {R"("type")", R"("aiValue")", R"("fightValue")", R"("a:b")", ":",
                                ",", "}", " ", "//", "\\", "\"", "4", "x"};
  const std::string_view keys[] = {R"("aiValue")", R"("fightValue")", R"("a:b")", R"("type")",
                                   R"("")", R"("x")"};
  const KeySet set(keys);
  std::mt19937 random(20250302);  // fixed, so that a failure can be run again
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> lines(1 + pick(8));
    for (std::string& line : lines) {
      if (pick(2) == 0) {
        line = valueLines[pick(std::size(valueLines))];
        continue;
      }
      for (std::size_t t = pick(6); t > 0; --t) line += tokens[pick(std::size(tokens))];
    }
    for (const char* lineBreak : {"\n", "\r\n"}) {
      CreatureText text = Joined(lines, lineBreak);
      KeyWalk walk = WalkKeys(text, set);
      try {
        for (const std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
          WriteKeyValue(text, walk, k, static_cast<std::int32_t>(pick(100000)) - 50);
        }
      } catch (const TextError&) {
        continue;  // a value that cannot be read: the writer changes nothing after it
      }
      // The writer leaves the text's cursor on the line it rewrote, which the
      // joined text and the test for a change both start from.
      ASSERT_EQ(TextChanged(text), JoinCreatureText(text) != text.bytes) << JoinCreatureText(text);
      ASSERT_EQ(JoinCreatureText(text), JoinCreatureText(Joined(test::TextLines(text), lineBreak)));
      Refresh(walk, text);
      ASSERT_EQ(Learned(walk), Learned(WalkKeys(text, set))) << JoinCreatureText(text);
    }
  }
}

}  // namespace
}  // namespace quilvex
