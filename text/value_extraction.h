// Turns the text after a key into the integer that follows its colon.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/creature_text.h"
#include "text/text_errors.h"

namespace quilvex {

// Where a value is read: line `index` of text, for key (in the block of
// `block`, when not empty). It becomes an ErrorPlace only when reading fails, so
// a value read well copies nothing.
struct ValuePlace {
  const CreatureText* text;
  std::size_t index;
  std::string_view key;
  std::string_view block;

  ErrorPlace Make() const {
    return ErrorPlace{index + 1, std::string(LineAt(*text, index)), std::string(key),
                      std::string(block)};
  }
};

// What happens to one closing brace at the very end of a remainder before it is
// read: block texts end with the brace of their closing line.
enum class TrailingBrace { kKeep, kDrop };

// Returns the value after the colon that begins the trimmed remainder, or nothing
// when the trimmed remainder does not begin with ":". With TrailingBrace::kDrop
// one closing brace at the very end of the remainder is dropped first. Raises
// RangeError when a byte must be read from an empty text and ConversionError
// when the value is no integer; both carry `place`.
std::optional<std::int32_t> ExtractValue(std::string_view remainder, TrailingBrace trailingBrace,
                                         const ValuePlace& place);

}  // namespace quilvex
