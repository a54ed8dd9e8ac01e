// Compares what a walk of many keys answers (WalkKeys and the readers and
// writers that take a walk) with the plain rules, key by key, for the fuzz
// targets and the tests.
#pragma once

#include <string>
#include <string_view>

#include "text/creature_text.h"

namespace quilvex::reference {

// Returns what differs between the walk's answers and the plain rules on text,
// for usual keys and `key` (when it has the usual quoted form), also after two
// rewrites through the walk; empty when nothing does.
std::string WalkDiffers(const CreatureText& text, std::string_view key);

}  // namespace quilvex::reference
