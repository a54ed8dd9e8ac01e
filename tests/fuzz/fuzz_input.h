// Shared pieces of the fuzz targets: how an input becomes a key and a creature
// text, and how a broken property stops the fuzzer with the input saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/creature_text.h"

namespace quilvex::fuzz {

struct KeyAndText {
  std::string key;    // from the first line of the input
  CreatureText text;  // the rest, split into lines as a file would be
};

// Every key the tool asks about has the usual form, a name between two quotes,
// and the readers take no other: the first line becomes one, its own quotes
// dropped. Any other byte may stand in the name, blanks, backslashes and colons
// included.
inline std::string QuotedKey(std::string_view line) {
  std::string key = "\"";
  for (const char c : line) {
    if (c != '"') key += c;
  }
  return key + "\"";
}

// Splits an input at its first LF: the key before it, the text after it.
inline KeyAndText SplitInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos) return {QuotedKey(bytes), {}};
  return {QuotedKey(bytes.substr(0, end)), ParseCreatureText(bytes.substr(end + 1))};
}

// A number for the writers to write, taken from the input so that extreme
// values come up as often as ordinary ones.
inline std::int32_t ValueFor(std::size_t size) {
  constexpr std::int32_t kValues[] = {0, 7, -1, -3, 123456, 2147483647, -2147483647 - 1};
  return kValues[size % (sizeof kValues / sizeof kValues[0])];
}

// Aborts, so that libFuzzer keeps the input, when a property does not hold.
inline void Check(bool holds, const char* property, std::string_view key = {}) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s (key [%.*s])\n", property, static_cast<int>(key.size()),
               key.data());
  std::abort();
}

// Whether both texts have the same number of lines with the same breaks.
inline bool SameShape(const CreatureText& a, const CreatureText& b) {
  if (LineCount(a) != LineCount(b)) return false;
  for (std::size_t i = 0; i < LineCount(a); ++i) {
    if (LineBreak(a, i) != LineBreak(b, i)) return false;
  }
  return true;
}

}  // namespace quilvex::fuzz
