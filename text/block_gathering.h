// The block that opens on a key's line: the trimmed lines from that line on, up
// to the first line that holds a closing brace.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "creature_text.h"

namespace quilvex {

struct Block {
  std::string text;          // the trimmed lines joined with nothing in between
  std::size_t closingLine;   // index of the line holding the first "}"
};

// Gathers the block from line `first` on; comment lines after it are passed
// over (neither added nor closing). Returns nothing when no line closes it.
std::optional<Block> GatherBlock(const CreatureText& text, std::size_t first);

}  // namespace quilvex
