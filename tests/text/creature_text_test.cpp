/*
 * Checks that parsing a text into lines and joining it again loses no byte, whatever breaks it
 * mixes, and that rewriting one line leaves the rest alone.
 */
#include "text/creature_text.h"

#include <gtest/gtest.h>

namespace quilvex {
namespace {

TEST(CreatureText, SplitsAtEveryKindOfLineBreak) {
  // CR LF counts as one break, so three breaks give four lines, and the unended last one has an
  // empty break.
  const CreatureText text = ParseCreatureText("a\r\nb\nc\rd");
  ASSERT_EQ(LineCount(text), 4u);
  EXPECT_EQ(LineAt(text, 0), "a");
  EXPECT_EQ(LineAt(text, 1), "b");
  EXPECT_EQ(LineAt(text, 2), "c");
  EXPECT_EQ(LineAt(text, 3), "d");
  EXPECT_EQ(LineBreak(text, 0), "\r\n");
  EXPECT_EQ(LineBreak(text, 1), "\n");
  EXPECT_EQ(LineBreak(text, 2), "\r");
  EXPECT_EQ(LineBreak(text, 3), "");
}

TEST(CreatureText, JoinGivesBackTheExactBytes) {
  // The last sample passes its length, 13, because a plain literal would stop at the NUL.
  const std::string samples[] = {
      "",
      "\n",
      "\r\n\r\n",
      "{\n  \"attack\" : 3\n}\n",
      "{\r\n  \"attack\" : 3\r\n}",           // no final break
      "a\rb\r",                                // lone CR
      "a\n\rb\r\r\nc",                         // LF CR is two breaks, CR CR LF too
      "\xEF\xBB\xBF{\n}\n",                    // byte order mark stays in line 0
      std::string("nul\0inside\n\xff\xfe", 13),  // NUL and invalid UTF-8
  };
  for (const std::string& bytes : samples) {
    EXPECT_EQ(JoinCreatureText(ParseCreatureText(bytes)), bytes);
  }
}

// A break ends a line and does not open another: "a\n\n" is "a" and one empty line.
TEST(CreatureText, EmptyFileHasNoLinesAndAFinalBreakMakesNoExtraLine) {
  EXPECT_EQ(LineCount(ParseCreatureText("")), 0u);
  EXPECT_EQ(LineCount(ParseCreatureText("a\n")), 1u);
  EXPECT_EQ(LineCount(ParseCreatureText("\n")), 1u);
  EXPECT_EQ(LineCount(ParseCreatureText("a\n\n")), 2u);
}

// The line's neighbours have a different break and none, so a borrowed break would show.
TEST(CreatureText, ReplaceLineKeepsItsBreakAndTheOtherLines) {
  CreatureText text = ParseCreatureText("a\r\nb\nc");
  ReplaceLine(text, 1, "B!");
  EXPECT_EQ(JoinCreatureText(text), "a\r\nB!\nc");
}

}  // namespace
}  // namespace quilvex
