// The two writers: they replace a number inside its line and leave every other
// byte of the text as it was. Neither adds, removes or reorders lines, and a key
// they do not find leaves the text unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/creature_text.h"
#include "text/key_walk.h"
#include "text/readers.h"

namespace quilvex {

// Returns line with the value after the first ":" following keyPos replaced by
// value, or nothing when no ":" follows keyPos.
std::optional<std::string> SpliceValue(std::string_view line, std::size_t keyPos,
                                       std::int32_t value);

// Rewrites the value on the line that ReadKeyValue reads for key k of walk and
// returns the value that stood there, or nothing when no line holds the key
// with a colon. Raises where ReadKeyValue raises, before any line changes. The
// walk is brought up to date first and told which line was rewritten.
std::optional<std::int32_t> WriteKeyValue(CreatureText& text, KeyWalk& walk, std::size_t k,
                                          std::int32_t value);
// As that WriteKeyValue, returning also which line it rewrote.
std::optional<ValueLine> WriteKeyValueLine(CreatureText& text, KeyWalk& walk, std::size_t k,
                                           std::int32_t value);

// After every line on which key k of walk counts, rewrites the next "max" line
// with max and then the next "min" line with min. A subkey line without a colon
// after the subkey is passed over.
void WriteMinMax(CreatureText& text, KeyWalk& walk, std::size_t k, std::int32_t min,
                 std::int32_t max);

}  // namespace quilvex
