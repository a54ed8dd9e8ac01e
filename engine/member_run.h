// Files as mods keep them: several creatures in one file, or only patches of
// other mods' creatures ("core:goldDragon" : { "aiValue" : 8700 }).
#pragma once

#include "engine/text_run.h"
#include "text/creature_text.h"

namespace quilvex {

// Runs text as RunCreatureText does, once NothingToCompute has found that it
// holds something to compute. A text refused for holding several creatures is
// run instead creature by creature, each top-level member whose key holds no
// colon and that holds a "hitPoints" line as a file of its own, when its members
// stand on lines of their own; it is refused when any creature is, with the
// reason naming that creature, and a creature that keeps both its values is
// told with them and left alone. Raises where RunCreatureText raises, naming the
// line of text. withBreakdown as RunCreatureText takes it.
RunResult RunFileText(CreatureText& text, bool balance, bool withBreakdown = true);

}  // namespace quilvex
