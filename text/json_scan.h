// Quick looks at a creature file's text as JSON, where the JSON reader would
// cost more than the run itself: they give what the reader would, or nothing
// where they cannot tell, and the caller asks the reader.
#pragma once

#include <optional>
#include <string_view>

namespace quilvex {

// The key of a text that is an object of one member whose value is an object
// (`{ "imp" : { ... } }`, blanks and comments anywhere), a key with no escape
// in it; nothing for any other text. For such a text the JSON reader gives
// that one member, however the inside of its value reads: it takes the member
// when the value opens, and a fault inside ends the reading with it alone.
std::optional<std::string_view> OneMemberKey(std::string_view text);

// Whether bytes may hold the key name (two bytes or more, no quotes): they
// hold name itself, or a "\u" escape, which could spell it. Sixteen places a
// step are tested for the first two bytes of either at once (the two-byte
// filter of W. Mula's SIMD substring search).
bool MayHoldKey(std::string_view bytes, std::string_view name);

}  // namespace quilvex
