// HasKey for many keys at once: a bonus table asks about dozens of abilities,
// and asking one by one reads a large file once per ability.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "text/creature_text.h"

namespace quilvex {

// Returns, for each key in order, what HasKey(text, key) returns, reading each
// line once for all keys of the usual quoted form.
std::vector<bool> HasKeys(const CreatureText& text, std::span<const std::string_view> keys);

}  // namespace quilvex
