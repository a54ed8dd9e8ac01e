#include "text/text_ops.h"

#include <gtest/gtest.h>

#include "text/text_errors.h"

namespace quilvex {
namespace {

TEST(TextOps, PosCountsFromOneAndGivesZeroWhenAbsent) {
  EXPECT_EQ(Pos("a", "abca"), 1u);
  EXPECT_EQ(Pos("ca", "abca"), 3u);
  EXPECT_EQ(Pos("x", "abca"), 0u);
  EXPECT_EQ(Pos("a", ""), 0u);
  EXPECT_EQ(Pos("\"attack\"", "\"Attack\" : 3"), 0u);  // bytes compare exactly
}

TEST(TextOps, SubStr) {
  struct Case { std::int64_t from, count; const char* expected; };
  const Case cases[] = {
      {1, 3, "abc"}, {2, 2, "bc"}, {4, 1, "d"},
      {3, 100, "cd"},            // never beyond the end
      {1, 0, ""},  {0, 2, ""},  {5, 1, ""}, {-1, 3, ""}, {2, -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubStr("abcd", c.from, c.count), c.expected) << "from " << c.from << " count " << c.count;
  }
}

TEST(TextOps, TrimRemovesEveryByteUpTo32AtBothEnds) {
  EXPECT_EQ(Trim(" \t\x01 a b \r\n\x1f"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim("\x80x\x7f"), "\x80x\x7f");  // bytes above 32 are not blank
}

TEST(TextOps, ByteAtRaisesOutsideTheText) {
  EXPECT_EQ(ByteAt("ab", 1), 'a');
  EXPECT_EQ(ByteAt("ab", 2), 'b');
  EXPECT_THROW(ByteAt("ab", 0), RangeError);
  EXPECT_THROW(ByteAt("ab", 3), RangeError);
  EXPECT_THROW(ByteAt("", 1), RangeError);
}

TEST(TextOps, RemainderIsTheTextAfterTheFirstOccurrence) {
  EXPECT_EQ(Remainder("\"attack\" : 3,", "\"attack\""), " : 3,");
  EXPECT_EQ(Remainder("x\"attack\"", "\"attack\""), "");
  EXPECT_EQ(Remainder("\"a\"\"a\":1", "\"a\""), "\"a\":1");
  EXPECT_EQ(Remainder("nothing", "\"a\""), "");
}

TEST(TextOps, StrToIntTakesSignedDecimalIntegersIn32Bits) {
  struct Case { const char* text; std::int32_t expected; };
  const Case cases[] = {
      {"0", 0}, {"3", 3}, {"-3", -3}, {"+7", 7}, {"007", 7},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.expected) << c.text;
}

TEST(TextOps, StrToIntRaisesOnAnythingElse) {
  const char* bad[] = {"", " 3", "3 ", "5.5", "\"one\"", "-", "+", "0x10", "1e3", "3}",
                       "2147483648", "-2147483649", "99999999999999999999"};
  for (const char* text : bad) EXPECT_THROW(StrToInt(text), ConversionError) << '"' << text << '"';
}

TEST(TextOps, StrToIntNamesTheText) {
  try {
    StrToInt("5.5");
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "\"5.5\" is not a whole number");
  }
}

TEST(TextOps, IntToStrIsPlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(12), "12");
  EXPECT_EQ(IntToStr(-3), "-3");
  EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

}  // namespace
}  // namespace quilvex
