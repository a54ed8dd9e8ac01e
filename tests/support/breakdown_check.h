// The check that a breakdown adds up: its numbers, recomputed step by step with
// the functions the run uses, give the values written to the last bit, and each
// line it names holds the key it names.
#pragma once

#include <cstddef>
#include <string>

#include "engine/breakdown.h"
#include "engine/change_report.h"
#include "text/creature_text.h"

namespace quilvex::test {

// Returns line `line` (from 1) of text, or "" for 0.
std::string LineOf(const CreatureText& text, std::size_t line);

// Checks with gtest's EXPECTs that b, the breakdown of report, adds up over
// text, the text it was run on (after the run).
void ExpectAddsUp(const Breakdown& b, const ChangeReport& report, const CreatureText& text);

}  // namespace quilvex::test
