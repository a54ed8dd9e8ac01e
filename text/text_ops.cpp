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
  return text.substr(static_cast<std::size_t>(from - 1),
                     static_cast<std::size_t>(count < available ? count : available));
}

std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

std::string_view TrimStart(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  return text.substr(begin);
}

std::string_view TrimEnd(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string_view Remainder(std::string_view text, std::string_view needle) {
  const std::size_t p = Pos(needle, text);
  if (p == 0) return {};
  return SubStr(text, static_cast<std::int64_t>(p + needle.size()),
                static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(p));
}

IntParse TryStrToInt(std::string_view text, std::int32_t& out) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return IntParse::kNotANumber;
  }
  // Accumulate as a negative number so that -2147483648 fits.
  std::int64_t value = 0;
  for (char c : digits) {
    value = value * 10 - (c - '0');
    if (value < INT32_MIN) return IntParse::kOutOfRange;
  }
  if (!negative) {
    if (value == INT32_MIN) return IntParse::kOutOfRange;
    value = -value;
  }
  out = static_cast<std::int32_t>(value);
  return IntParse::kOk;
}

std::string IntToStr(std::int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace quilvex
