// The lines where a key counts, as the one loop over a key's lines finds them:
// the same lines as asking each line in turn, however the text is laid out,
// and the rewritten text of a line once it is rewritten.
#include "text/key_match.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quilvex {
namespace {

// Each line from `from` on where key counts, asked line after line.
std::vector<std::size_t> LineByLine(const CreatureText& text, std::string_view key,
                                    std::size_t from) {
  std::vector<std::size_t> lines;
  for (std::size_t i = from; i < LineCount(text); ++i) {
    if (KeyPosition(LineAt(text, i), key) != 0) lines.push_back(i);
  }
  return lines;
}

std::vector<std::size_t> Visited(const CreatureText& text, std::string_view key,
                                 std::size_t from) {
  std::vector<std::size_t> lines;
  ForEachKeyLine(text, key, from, [&](std::size_t i, std::string_view line) {
    EXPECT_EQ(line, LineAt(text, i));
    lines.push_back(i);
    return true;
  });
  return lines;
}

TEST(KeyMatch, AKeyCountsUnlessABackslashOrACommentComesFirst) {
  struct Case {
    const char* line;
    std::size_t position;
  };
  const Case cases[] = {
      {"\"type\" : \"FLYING\"", 1},
      {"\t\t\"type\" : \"FLYING\" // \\ after it", 3},
      {"// \"type\" : \"FLYING\"", 0},
      {"\"a\" : \"x\\\\\", \"type\" : 1", 0},
      {"\"a\" : 1, //\"type\"", 0},
      {"\"typo\" : 1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyPosition(c.line, "\"type\""), c.position) << c.line;
}

TEST(KeyMatch, TheLoopFindsTheLinesThatAskingEachLineFinds) {
  const std::string key = "\"type\"";
  const std::string texts[] = {
      "{\n\t\"type\" : \"A\",\n\t\"x\" : 1, \"type\" : \"B\", \"type\" : \"C\"\n}",
      // Keys across the sixteen-byte steps, lines longer than a step, no final break.
      "0123456789abcd\"type\"\n\n" + std::string(40, ' ') + "\"ty\"pe\" \"type\"",
      "\"type\"\r\n\"type\"\r\"type\"\n// \"type\"\n",
      "\"t\"type\"\"type\"\n\"typ",
  };
  for (const std::string& bytes : texts) {
    const CreatureText text = ParseCreatureText(bytes);
    for (std::size_t from = 0; from <= LineCount(text); ++from) {
      EXPECT_EQ(Visited(text, key, from), LineByLine(text, key, from)) << bytes << " from " << from;
    }
  }
  // Texts of the pieces creature files are made of, in every order.
  const std::string pieces[] = {"\"type\"", "\"type\" : ", "\"t", "ype\"", " ", "\t", "\n",
                                "\r\n", "//", "\\", "\"", "x", "\"typ\n"};
  std::mt19937 random(20270105);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) bytes += pieces[random() % std::size(pieces)];
    const CreatureText text = ParseCreatureText(bytes);
    const std::size_t from = LineCount(text) == 0 ? 0 : random() % LineCount(text);
    ASSERT_EQ(Visited(text, key, from), LineByLine(text, key, from)) << bytes << " from " << from;
  }
}

TEST(KeyMatch, ALineRewrittenOnTheWayCountsWithItsNewText) {
  CreatureText text = ParseCreatureText("\"type\" : 1\n\"x\" : 2\n\"type\" : 3\n\"type\" : 4\n");
  std::vector<std::size_t> lines;
  ForEachKeyLine(text, "\"type\"", 0, [&](std::size_t i, std::string_view) {
    lines.push_back(i);
    if (i == 0) {
      ReplaceLine(text, 1, "\"type\" : 2");
      ReplaceLine(text, 2, "\"y\" : 3");
    }
    return true;
  });
  EXPECT_EQ(lines, (std::vector<std::size_t>{0, 1, 3}));
}

}  // namespace
}  // namespace quilvex
