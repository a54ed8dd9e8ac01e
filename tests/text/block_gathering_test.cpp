#include "text/block_gathering.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quilvex {
namespace {

TEST(BlockGathering, FindInBlockFindsWhatFindFinds) {
  // Few bytes, so that needles and their near misses turn up often, on both
  // sides of every sixteen-byte step and at the very end.
  const char bytes[] = {'"', 'm', 'a', 'x', 'i', 'n', 'v', 'l', ' ', '\\', '\0', '\x80'};
  const std::string needles[] = {"\"max\"", "\"min\"", "\"val\"", "\\", "\"", "ma", "x\"",
                                 "\"m\"", std::string(1, '\0'), "\"mi", "\"max\"\"min\""};
  std::mt19937 random(20250613);  // fixed, so that a failure can be run again
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 20000; ++round) {
    std::string hay(pick(70), ' ');
    for (char& c : hay) c = bytes[pick(std::size(bytes))];
    const std::string& needle = needles[pick(std::size(needles))];
    // Plant the needle now and then, so that most searches find something.
    if (pick(2) == 0 && needle.size() <= hay.size()) {
      hay.replace(pick(hay.size() - needle.size() + 1), needle.size(), needle);
    }
    const std::size_t from = pick(hay.size() + 2);
    ASSERT_EQ(FindInBlock(hay, needle, from), std::string_view(hay).find(needle, from))
        << "needle [" << needle << "] from " << from << " in [" << hay << "]";
  }
}

TEST(BlockGathering, JoinedTextHoldsWhatAStringHolds) {
  // Pieces of every size up to past the room in place, so that the text moves
  // to the heap at every length around it, and starts in place again.
  std::mt19937 random(20250614);
  JoinedText joined;
  for (int round = 0; round < 200; ++round) {
    joined.Clear();
    std::string plain;
    for (int piece = 0; piece < 12; ++piece) {
      const std::string text(std::uniform_int_distribution<std::size_t>(0, 90)(random),
                             static_cast<char>('a' + piece));
      joined.Append(text);
      plain += text;
      ASSERT_EQ(joined.View(), plain) << "round " << round << ", piece " << piece;
    }
  }
}

}  // namespace
}  // namespace quilvex
