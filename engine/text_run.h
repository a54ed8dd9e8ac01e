// One creature's text in memory: read its figures, refuse it or balance it, and
// rewrite its values. Knows nothing of files.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/change_report.h"
#include "text/creature_text.h"
#include "text/key_walk.h"

namespace quilvex {

// Reads the figures of text, refuses it or balances it (when balance is set) and
// rewrites its values, all in memory; the caller loads and saves. Raises
// RangeError or ConversionError, without a path, where a value cannot be read.
RunResult RunCreatureText(CreatureText& text, bool balance);

// The same with walk, a walk of RunKeys() made of text as it stands.
RunResult RunCreatureText(CreatureText& text, bool balance, KeyWalk walk);

// Returns the lines (indices from 0) on which "hitPoints" counts: one for each
// creature of the text.
std::vector<std::size_t> HitPointsLines(const CreatureText& text);

}  // namespace quilvex
