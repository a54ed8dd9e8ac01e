/*
 * Checks the small text helpers at their edges: positions that count from one, blanks, absent text
 * and the limits of 32-bit integers. TryStrToInt is tested twice, first on chosen texts and then
 * against PlainStrToInt on generated ones, where both the outcome and the output must agree.
 */
#include "text/text_ops.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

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
  // Only the far end is clamped: from 3 with count 100 gives "cd". A start of 0 is not moved up to
  // 1, so from 0 with count 2 gives nothing, not "a" or "ab".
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
  // Where char is signed, \x80 is negative and would pass for a blank unless bytes are compared as
  // unsigned.
  EXPECT_EQ(Trim("\x80x\x7f"), "\x80x\x7f");  // bytes above 32 are not blank
}

TEST(TextOps, RemainderIsTheTextAfterTheFirstOccurrence) {
  EXPECT_EQ(Remainder("\"attack\" : 3,", "\"attack\""), " : 3,");
  EXPECT_EQ(Remainder("x\"attack\"", "\"attack\""), "");
  EXPECT_EQ(Remainder("\"a\"\"a\":1", "\"a\""), "\"a\":1");
  // Absent text gives the same empty result as text at the very end, so callers cannot tell the
  // two apart from the result alone.
  EXPECT_EQ(Remainder("nothing", "\"a\""), "");
}

TEST(TextOps, TryStrToIntTakesSignedDecimalIntegersIn32Bits) {
  struct Case { const char* text; std::int32_t expected; };
  const Case cases[] = {
      {"0", 0}, {"3", 3}, {"-3", -3}, {"+7", 7}, {"007", 7},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
  };
  for (const Case& c : cases) {
    std::int32_t value = 42;
    EXPECT_EQ(TryStrToInt(c.text, value), IntParse::kOk) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
  }
}

TEST(TextOps, TryStrToIntRefusesAnythingElseAndLeavesTheResult) {
  struct Case {
    const char* text;
    IntParse parse;
  };
  // The last row exceeds even 64 bits, so a parser that summed all the digits before checking the
  // range would overflow.
  const Case cases[] = {
      {"", IntParse::kNotANumber},
      {" 3", IntParse::kNotANumber},
      {"3 ", IntParse::kNotANumber},
      {"5.5", IntParse::kNotANumber},
      {"\"one\"", IntParse::kNotANumber},
      {"-", IntParse::kNotANumber},
      {"+", IntParse::kNotANumber},
      {"0x10", IntParse::kNotANumber},
      {"1e3", IntParse::kNotANumber},
      {"3}", IntParse::kNotANumber},
      {"2147483648", IntParse::kOutOfRange},
      {"-2147483649", IntParse::kOutOfRange},
      {"99999999999999999999", IntParse::kOutOfRange},
  };
  for (const Case& c : cases) {
    std::int32_t value = 42;
    EXPECT_EQ(TryStrToInt(c.text, value), c.parse) << '"' << c.text << '"';
    EXPECT_EQ(value, 42) << '"' << c.text << '"';
  }
}

// The parse in two plain steps: every byte after the sign a digit, then the
// digits summed with a range check after each.
IntParse PlainStrToInt(std::string_view text, std::int32_t& out) {
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  // Only one sign is removed; in "--3" the second one stays and fails the digit test.
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  // Testing all bytes before summing makes "99999999999x" not a number, although its digits alone
  // would be out of range.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return IntParse::kNotANumber;
  }
  std::int64_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    // The limit is one above INT32_MAX so that the digits of -2147483648 get through; a positive
    // 2147483648 is caught after the loop. Stopping here also keeps the 64-bit sum small, as the
    // value before each step is at most 2147483648.
    if (value > std::int64_t{INT32_MAX} + 1) return IntParse::kOutOfRange;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return IntParse::kOutOfRange;
  out = static_cast<std::int32_t>(value);
  return IntParse::kOk;
}

TEST(TextOps, TryStrToIntAgreesWithThePlainParseOnGeneratedTexts) {
  // The pieces combine into edge values: "214748364" with "7" is the largest integer accepted, and
  // with "9" it is out of range. In ASCII, "/" and ":" are the neighbours of "0" and "9", which a
  // digit test off by one would let in.
  const char* const pieces[] = {"0", "1", "2", "7", "9", "-", "+", " ", "x", "/", ":",
                                "2147483647", "2147483648", "214748364", "99999999999", "\x80"};
  std::mt19937 random(20250612);  // fixed, so that a failure can be run again
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Zero to four pieces are joined, so the empty text is tried as well.
    for (std::size_t n = pick(5); n > 0; --n) text += pieces[pick(std::size(pieces))];
    std::int32_t fast = 42;
    std::int32_t plain = 42;
    const IntParse parse = TryStrToInt(text, fast);
    ASSERT_EQ(parse, PlainStrToInt(text, plain)) << '"' << text << '"';
    ASSERT_EQ(fast, plain) << '"' << text << '"';
  }
}

TEST(TextOps, IntToStrIsPlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(12), "12");
  EXPECT_EQ(IntToStr(-3), "-3");
  // The magnitude of INT32_MIN does not fit in 32 bits, so negating it before conversion would
  // overflow.
  EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

}  // namespace
}  // namespace quilvex
