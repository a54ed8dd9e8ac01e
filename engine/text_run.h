// One creature's text in memory: read its figures, refuse it or balance it, and
// rewrite its values. Knows nothing of files.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/change_report.h"
#include "text/creature_text.h"
#include "text/key_walk.h"
#include "values/refusal.h"

namespace quilvex {

// Reads the figures of text, refuses it or balances it (when balance is set) and
// rewrites its values, all in memory; the caller loads and saves. Raises
// RangeError or ConversionError, without a path, where a value cannot be read.
// walk is a walk of RunKeys() over text, kept up to date through the run.
// withBreakdown: the report tells why each value is what it is; a run whose
// breakdown no one reads records none.
RunResult RunCreatureText(CreatureText& text, bool balance, KeyWalk& walk,
                          bool withBreakdown = true);

// Refuses a text of more than one creature, whose first two "hitPoints" lines
// are first and second (from 0), naming them; rest follows: what to do, and why
// the creatures cannot be run apart where that was tried.
Refusal SeveralCreaturesRefusal(std::size_t first, std::size_t second, std::string_view rest);

}  // namespace quilvex
