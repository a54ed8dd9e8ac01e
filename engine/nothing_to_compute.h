// Texts that hold nothing this tool computes: patches of other mods' creatures
// and pieces of creatures defined elsewhere. They are told apart by their keys
// alone, before any value is read, so that a value of theirs that is no figure
// (a sound named "attack") never stops a batch.
#pragma once

#include <optional>

#include "engine/change_report.h"
#include "text/creature_text.h"
#include "text/key_walk.h"
#include "text/member_scan.h"

namespace quilvex {

// Returns whether the member changes another mod's creature: VCMI merges a
// member keyed "mod:creature" into that mod's creature.
bool IsPatch(const Member& member);

// Returns the result of a text that has nothing to compute, refused as such and
// left as it is, or nothing when it is to be run: a text whose members (scan)
// are all patches, unless it is a single member that holds a line of every
// figure, and an object of members that holds a line of no figure. The
// figures' lines are taken from walk, a walk of RunKeys() over text, and the
// members are scanned only when the decision needs them: not for a text with a
// line of some figure whose first member is no patch, as most are. A scan made
// is left in scan (which may hold one already), for the caller's further use.
std::optional<RunResult> NothingToCompute(const CreatureText& text, KeyWalk& walk,
                                          std::optional<MemberScan>& scan);

}  // namespace quilvex
