// Searches of a byte range through the C library, which compares many bytes a
// step where a loop compares one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quilvex {

// Returns the first place of needle (not empty) in the n bytes at haystack, or nullptr.
const char* FindBytes(const char* haystack, std::size_t n, std::string_view needle);

// Returns the first place of c in [from, to), or nullptr.
inline const char* FindByte(const char* from, const char* to, char c) {
  if (from >= to) return nullptr;
  return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(to - from)));
}

// Searching eight bytes a step, where one call per byte found would cost more
// than the search. Words are read little-endian: byte k of a word is bits 8k to 8k+7.

// Returns the eight bytes at p, or the `left` ones there when fewer, zero-filled.
inline std::uint64_t LoadWord(const char* p, std::size_t left) {
  std::uint64_t word = 0;
  if (left >= 8) {
    std::memcpy(&word, p, 8);
  } else {
    std::memcpy(&word, p, left);
  }
  return word;
}

// Returns the bytes of word equal to c, each marked by the high bit of its byte;
// exact, with no false marks (the test for a zero byte on word ^ c repeated,
// carried so that no byte borrows from the next).
inline std::uint64_t BytesEqual(std::uint64_t word, char c) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t x = word ^ (static_cast<unsigned char>(c) * 0x0101010101010101ull);
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

}  // namespace quilvex
