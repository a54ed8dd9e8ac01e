// The abilities a creature holds that nothing of the computation rates.
#pragma once

#include <vector>

#include "engine/breakdown.h"
#include "text/creature_text.h"
#include "text/key_walk.h"

namespace quilvex {

// Returns each name of a "type" line of text (a `"type" : "NAME"` with no
// backslash or comment before it, outside every stack-experience block) that
// is no row of the bonus table and no flag, once, at its first line, in the
// text's order. Brings walk, a walk of RunKeys() over text, up to date first.
std::vector<UnratedAbility> UnratedAbilities(const CreatureText& text, KeyWalk& walk);

}  // namespace quilvex
