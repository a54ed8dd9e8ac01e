// The readers of a creature text: a value after its key's colon, whether an
// ability is present, a block's "val", "min" and "max", and the lines a key
// stands on with a colon. Each reads through a walk of the text's keys
// (text/key_walk.h), brought up to date first when the text was rewritten
// since, and asks about key k of the walk's set. A key that is not found gives
// -1 (or false); a value that cannot be read raises RangeError or ConversionError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/creature_text.h"
#include "text/key_walk.h"

namespace quilvex {

// The line that ReadKeyValue reads and WriteKeyValue rewrites.
struct ValueLine {
  std::size_t index;    // line index, from 0
  std::size_t keyPos;   // position of the key on that line, from 1
  std::int32_t value;   // the value read there
};

// Returns whether the key counts on line and the trimmed text after it begins
// with ":"; reads no value and raises nothing.
bool KeyHasColon(std::string_view line, std::string_view key);

// Returns the first line on which the key counts and is followed by a colon,
// with the value read there; raises where ReadKeyValue raises.
std::optional<ValueLine> FindValueLine(const CreatureText& text, KeyWalk& walk, std::size_t k);

// Returns the integer after the key's colon on the first line that has one, or -1.
std::int32_t ReadKeyValue(const CreatureText& text, KeyWalk& walk, std::size_t k);

// Returns whether a line outside every stack-experience block holds the key
// after any "type" on it, with no backslash or comment before it.
bool HasKey(const CreatureText& text, KeyWalk& walk, std::size_t k);

// Returns whether a line holds the key with no backslash or comment before it,
// whatever follows it and whatever "type" precedes it.
bool HasKeyLine(const CreatureText& text, KeyWalk& walk, std::size_t k);

// Returns every line (from 0, in order) on which KeyHasColon holds for the key.
std::vector<std::size_t> ColonLines(const CreatureText& text, KeyWalk& walk, std::size_t k);

// Returns the first value other than -1 after "val" in a block that begins on a
// line of the key, or -1.
std::int32_t ReadBlockVal(const CreatureText& text, KeyWalk& walk, std::size_t k);

// Reads "max" and "min" from the key's block into max and min; returns 0 when
// both were read (neither -1), else -1. max and min are written on every normal
// return and left alone when it raises.
std::int32_t ReadMinMax(const CreatureText& text, KeyWalk& walk, std::size_t k, std::int32_t& max,
                        std::int32_t& min);

}  // namespace quilvex
