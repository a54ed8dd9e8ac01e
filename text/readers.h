// The four readers of a creature text. They only read, keep nothing between
// calls and scan from the first line every time. A key that is not found gives
// -1 (or false); a value that cannot be read raises RangeError or ConversionError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/creature_text.h"
#include "text/key_walk.h"

namespace quilvex {

// The line that ReadKeyValue reads and WriteKeyValue rewrites.
struct ValueLine {
  std::size_t index;    // line index, from 0
  std::size_t keyPos;   // position of the key on that line, from 1
  std::int32_t value;   // the value read there
};

// Returns the first line on which the key counts and is followed by a colon,
// with the value read there; raises where ReadKeyValue raises.
std::optional<ValueLine> FindValueLine(const CreatureText& text, std::string_view key);

// Returns whether the key counts on line and the trimmed text after it begins
// with ":"; reads no value and raises nothing.
bool KeyHasColon(std::string_view line, std::string_view key);

// Returns the integer after the key's colon on the first line that has one, or -1.
std::int32_t ReadKeyValue(const CreatureText& text, std::string_view key);

// Returns whether a line holds the key after any "type" on it, with no backslash
// or comment before it.
bool HasKey(const CreatureText& text, std::string_view key);

// Returns whether a line holds the key with no backslash or comment before it,
// whatever follows it and whatever "type" precedes it.
bool HasKeyLine(const CreatureText& text, std::string_view key);

// Returns the first value other than -1 after "val" in a block that begins on a
// line of the key, or -1.
std::int32_t ReadBlockVal(const CreatureText& text, std::string_view key);

// Reads "max" and "min" from the key's block into max and min; returns 0 when
// both were read (neither -1), else -1. max and min are written on every normal
// return and left alone when it raises.
std::int32_t ReadMinMax(const CreatureText& text, std::string_view key, std::int32_t& max,
                        std::int32_t& min);

// The readers above for key k of a walk, answered from what the walk learned
// where it can: each gives what its twin gives for walk.keys->key(k), raises
// where it raises, and asks its twin when the text was rewritten since the walk.
std::optional<ValueLine> FindValueLine(const CreatureText& text, const KeyWalk& walk,
                                       std::size_t k);
std::int32_t ReadKeyValue(const CreatureText& text, const KeyWalk& walk, std::size_t k);
bool HasKey(const CreatureText& text, const KeyWalk& walk, std::size_t k);
bool HasKeyLine(const CreatureText& text, const KeyWalk& walk, std::size_t k);
std::int32_t ReadBlockVal(const CreatureText& text, const KeyWalk& walk, std::size_t k);
std::int32_t ReadMinMax(const CreatureText& text, const KeyWalk& walk, std::size_t k,
                        std::int32_t& max, std::int32_t& min);

}  // namespace quilvex
