/*
 * Searches, slices and converts byte strings, with positions counted from 1. Remainder passes the
 * position Pos finds to SubStr, whose bounds checks serve both. Slices are views into the caller's
 * bytes, which must outlive them.
 */
#include "text/text_ops.h"

#include <charconv>

namespace quilvex {

std::size_t Pos(std::string_view needle, std::string_view text) {
  const std::size_t at = text.find(needle);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string_view SubStr(std::string_view text, std::int64_t from, std::int64_t count) {
  const auto length = static_cast<std::int64_t>(text.size());
  if (from < 1 || from > length || count < 0) return {};
  const std::int64_t available = length - from + 1;
  // Comparing with available instead of adding count to from keeps a huge count from overflowing.
  return text.substr(static_cast<std::size_t>(from - 1),
                     static_cast<std::size_t>(count < available ? count : available));
}

std::string_view Remainder(std::string_view text, std::string_view needle) {
  const std::size_t p = Pos(needle, text);
  if (p == 0) return {};
  // For ":" in "a:5", p is 2 and the slice starts at 3, giving "5"; a needle that ends the text
  // gives an empty view.
  return SubStr(text, static_cast<std::int64_t>(p + needle.size()),
                static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(p));
}

IntParse TryStrToInt(std::string_view text, std::int32_t& out) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    i = 1;
  }
  if (i == text.size()) return IntParse::kNotANumber;
  // Accumulate as a negative number so that -2147483648 fits. A number found
  // outside the range is only checked for digits from there on: a byte that is
  // none makes it no number at all.
  std::int64_t value = 0;
  bool outside = false;
  for (; i < text.size(); ++i) {
    const int digit = text[i] - '0';
    if (digit < 0 || digit > 9) return IntParse::kNotANumber;
    if (outside) continue;
    value = value * 10 - digit;
    // Accumulation stops here, so long digit runs cannot overflow the 64-bit value.
    outside = value < INT32_MIN;
  }
  if (outside) return IntParse::kOutOfRange;
  if (!negative) {
    // 2147483648 without a minus fits only as a negative.
    if (value == INT32_MIN) return IntParse::kOutOfRange;
    value = -value;
  }
  out = static_cast<std::int32_t>(value);
  return IntParse::kOk;
}

std::string IntToStr(std::int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminator, so result.ptr marks the end.
  return std::string(buffer, result.ptr);
}

}  // namespace quilvex
