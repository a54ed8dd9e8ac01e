#include "text/value_pins.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/creature_fixture.h"
#include "tests/reference/by_key.h"
#include "tests/support/text_lines.h"
#include "text/creature_text.h"
#include "text/writers.h"

namespace quilvex {
namespace {

using test::Join;
using test::Lines;
using test::TextLines;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct PinCase {
  std::vector<std::string> lines;
  std::size_t index;                   // the pinned line, kNone for no pin
  std::optional<std::int32_t> number;  // what the report shows
};

const PinCase kPinCases[] = {
    // the word "keep" begins the comment, in any case, with or without a blank
    {{R"("aiValue" : 20000, // keep)"}, 0, 20000},
    {{R"("aiValue" : 20000 //keep: set by hand)"}, 0, 20000},
    {{"\t\"aiValue\"\t:\t20000,\t//\tKEEP"}, 0, 20000},
    {{R"("aiValue" : 20000 // Keep.)"}, 0, 20000},
    {{R"("aiValue" : 20000} // keep)"}, 0, 20000},
    {{R"("aiValue":20000,//keep)"}, 0, 20000},
    // only the word: a longer word, a later word or no comment is no pin
    {{R"("aiValue" : 20000, // keeper)"}, kNone, std::nullopt},
    {{R"("aiValue" : 20000, // keep_it)"}, kNone, std::nullopt},
    {{R"("aiValue" : 20000, // do not keep)"}, kNone, std::nullopt},
    {{R"("aiValue" : 20000, /* keep */)"}, kNone, std::nullopt},
    {{R"("aiValue" : 20000,)", R"(// keep)"}, kNone, std::nullopt},
    {{R"("aiValue" : 20000,)"}, kNone, std::nullopt},
    // a pinned line that holds no number is pinned all the same
    {{R"("aiValue" : "high", // keep)"}, 0, std::nullopt},
    {{R"("aiValue" : // keep)"}, 0, std::nullopt},
    {{R"("aiValue" : 1.5 // keep)"}, 0, std::nullopt},
    // the line is the one the writer would rewrite
    {{R"("list" : [ "aiValue" ], // keep)", R"("aiValue" : 7, // keep)"}, 1, 7},
    {{R"(// "aiValue" : 5, // keep)", R"("aiValue" : 7, // keep)"}, 1, 7},
    {{R"(// "aiValue" : 5, // keep)", R"("aiValue" : 7,)"}, kNone, std::nullopt},
    {{R"(\ "aiValue" : 5, // keep)"}, kNone, std::nullopt},
    {{R"("aiValue" : 5,)", R"("aiValue" : 7, // keep)"}, kNone, std::nullopt},
    // where the writer would stop with an error, nothing later is pinned
    {{R"("aiValue")", R"("aiValue" : 7, // keep)"}, kNone, std::nullopt},
};

TEST(FindPin, PinsTheWritersLineWhenItsCommentSaysKeep) {
  for (const PinCase& c : kPinCases) {
    const std::optional<Pin> pin = FindPin(Lines(c.lines), "\"aiValue\"");
    if (c.index == kNone) {
      EXPECT_FALSE(pin) << " input: " << Join(c.lines);
      continue;
    }
    ASSERT_TRUE(pin) << " input: " << Join(c.lines);
    EXPECT_EQ(pin->index, c.index) << " input: " << Join(c.lines);
    EXPECT_EQ(pin->number, c.number) << " input: " << Join(c.lines);
    // Where the writer can read the line (the number before a comma), it
    // rewrites that line and no other.
    if (c.lines[c.index].find(',') == std::string::npos || !c.number) continue;
    CreatureText written = Lines(c.lines);
    WriteKeyValue(written, "\"aiValue\"", 1);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(TextLines(written)[i] != c.lines[i], i == c.index) << " input: " << Join(c.lines);
    }
  }
}

}  // namespace
}  // namespace quilvex
