// Byte-string operations that every reader and writer is built on. Positions
// count from 1 and a search that finds nothing gives 0; nothing is decoded, so
// every comparison is byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quilvex {

// Returns the position of the first byte of needle's first occurrence in text, or 0.
std::size_t Pos(std::string_view needle, std::string_view text);

// Returns the bytes of text from position `from`, at most `count` of them; empty
// when from < 1, from > length or count < 0.
std::string_view SubStr(std::string_view text, std::int64_t from, std::int64_t count);

inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Returns text without the blank bytes at its start. Inline, as the trims are
// called for every value read and most texts they get have a blank or two.
inline std::string_view TrimStart(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  return text.substr(begin);
}

// Returns text without the blank bytes at its end.
inline std::string_view TrimEnd(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

// Returns text without the blank bytes (value 32 or less) at both ends.
inline std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

// Returns the text after needle's first occurrence, up to the end of text (empty
// when needle does not occur or ends the text).
std::string_view Remainder(std::string_view text, std::string_view needle);

enum class IntParse { kOk, kNotANumber, kOutOfRange };

// Parses an optionally signed decimal integer in the signed 32-bit range into out.
IntParse TryStrToInt(std::string_view text, std::int32_t& out);

// Plain decimal: "-" before a negative number, no "+", no leading zeros.
std::string IntToStr(std::int32_t value);

}  // namespace quilvex
