// Files that are no UTF-8 (or ASCII) text at all: the readers would find none of
// their keys and refuse them for a missing figure, which misleads.
#pragma once

#include <optional>
#include <string_view>

#include "values/refusal.h"

namespace quilvex {

// Refuses bytes that are UTF-16 or UTF-32 text (with or without a byte-order
// mark) or binary data (NUL bytes near the start), saying which.
std::optional<Refusal> RefuseUnreadableText(std::string_view bytes);

}  // namespace quilvex
