// The usual value layouts (": 12," and ": -3" at the end) are read in a pass
// of their own; these tests hold it to the plain rules on layouts near them.
#include "text/value_extraction.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/reference/observe.h"
#include "tests/reference/reference_rules.h"
#include "tests/reference/walk_check.h"
#include "tests/support/text_lines.h"

namespace quilvex {
namespace {

TEST(ValueExtraction, ValuesNearTheUsualLayoutsReadAsThePlainRulesReadThem) {
  // Nine digits always fit, ten may not; a sign, blanks, a comma or a brace
  // after the number, or a second number, each leave the usual layout.
  const char* const pieces[] = {" ",         "\t",         "-",          "+", "0", "7",
                                "12345678",  "123456789",  "2147483647", "2147483648",
                                ",",         "}",          "x",          ":"};
  std::mt19937 random(20250615);  // fixed, so that a failure can be run again
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  auto value = [&] {
    std::string text = ":";
    for (std::size_t n = pick(6); n > 0; --n) text += pieces[pick(std::size(pieces))];
    return text;
  };
  for (int round = 0; round < 3000; ++round) {
    const CreatureText text = test::Lines({R"("attack")" + value(),
                                           R"("damage" : { "max")" + value(),
                                           R"("min")" + value(), "}"});
    const std::string shown = JoinCreatureText(text);
    ASSERT_EQ(reference::ObserveReadKeyValue(text, R"("attack")"),
              reference::ReadKeyValue(text, R"("attack")"))
        << shown;
    ASSERT_EQ(reference::ObserveReadMinMax(text, R"("damage")"),
              reference::ReadMinMax(text, R"("damage")"))
        << shown;
    ASSERT_EQ(reference::WalkDiffers(text, R"("attack")"), "") << shown;
  }
}

}  // namespace
}  // namespace quilvex
