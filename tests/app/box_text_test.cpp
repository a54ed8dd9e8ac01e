// The text of a box without a details area: text, a blank line, the details cut short.
#include "app/box_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quilvex::app {
namespace {

// "line 1\nline 2\n...\nline n"
std::string Lines(int first, int last) {
  // The break goes before each line but the first, so the result has no final line break; cases
  // that want one add it themselves. A first above last gives an empty string.
  std::string lines;
  for (int i = first; i <= last; ++i) {
    if (i > first) lines += '\n';
    lines += "line " + std::to_string(i);
  }
  return lines;
}

struct Case {
  const char* name;
  std::string details;
  std::string expected;
};

TEST(BoxText, PutsTheDetailsAfterABlankLineAndCutsThemShort) {
  const Case cases[] = {
      {"no details", "", "Calculation is finished!"},
      {"one line", "a.json: refused", "Calculation is finished!\n\na.json: refused"},
      {"an empty line inside stays", "a\n\nb", "Calculation is finished!\n\na\n\nb"},
      {"twenty lines: all shown", Lines(1, 20), "Calculation is finished!\n\n" + Lines(1, 20)},
      {"a final line break is no line", Lines(1, 20) + "\n",
       "Calculation is finished!\n\n" + Lines(1, 20) + "\n"},
      {"twenty-one lines", Lines(1, 21),
       "Calculation is finished!\n\n" + Lines(1, 20) + "\n(and 1 more line)"},
      {"twenty-one lines and a final line break", Lines(1, 21) + "\n",
       "Calculation is finished!\n\n" + Lines(1, 20) + "\n(and 1 more line)"},
      {"a thousand lines", Lines(1, 1000),
       "Calculation is finished!\n\n" + Lines(1, 20) + "\n(and 980 more lines)"},
      {"bytes pass unchanged", "caf\xc3\xa9 \xff.json",
       "Calculation is finished!\n\ncaf\xc3\xa9 \xff.json"},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the remaining cases run after a failure, and the name tells which one failed.
    EXPECT_EQ(BoxText("Calculation is finished!", c.details), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace quilvex::app
