// Value lines that a modder keeps by hand: `"aiValue" : 20000, // keep`. Such a
// line is found before anything is read, and it is neither read nor rewritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/creature_text.h"
#include "text/key_walk.h"

namespace quilvex {

struct Pin {
  std::size_t index;                   // the pinned line, from 0
  std::optional<std::int32_t> number;  // the whole number it holds, for the report only
};

// Returns the line that WriteKeyValue would rewrite for key k of walk when its
// "//" comment begins with the word "keep" in any case ("// keep", "//Keep: by
// hand", not "// keeper"), with the number that stands before the comment when
// it reads as one. Raises nothing; brings the walk up to date first.
std::optional<Pin> FindPin(const CreatureText& text, KeyWalk& walk, std::size_t k);

}  // namespace quilvex
