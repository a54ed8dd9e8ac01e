// What a run changed in a creature file, told to the modder by the window and the
// CLI. It is filled while the run writes, so it says what was written, not what
// a second computation would give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/breakdown.h"
#include "engine/creature_upgrades.h"
#include "values/refusal.h"

namespace quilvex {

// One of the two values: what the file held and what the run computed. A kept
// one holds, before and after, the number its line holds (0 after when none).
struct ValueChange {
  std::optional<std::int32_t> before;  // nothing when no line of the file holds the value
  std::int32_t after = 0;
  bool written = false;                // false when there was no line to write it into
  bool kept = false;  // a pinned line: neither read nor written
  std::size_t line = 0;  // the file's line (from 1) that holds the value, 0 when none does
};

// A figure that balancing changed, e.g. "attack" 8 -> 7.
struct FigureChange {
  std::string figure;                  // "attack", "damage min", "advMapAmount max", ...
  std::optional<std::int32_t> before;  // nothing when the old number could not be read
  std::int32_t after = 0;
};

struct ChangeReport {
  std::optional<ValueChange> fightValue;  // set once the values were computed
  std::optional<ValueChange> aiValue;
  std::vector<FigureChange> balanced;     // only the figures whose number changed
  std::vector<std::string> warnings;      // things a modder should look at; nothing was changed for them
  bool textChanged = false;               // whether the file's bytes differ after the run
  // What a report of a mod's values shows beside them.
  std::int32_t level = -1;       // the "level" read, -1 until the figures are read
  bool hasAdvMapAmount = false;  // VCMI's random map generator needs the block
  // Set once the values were computed; shared, so that a report's rows carry it
  // without a copy.
  std::shared_ptr<Breakdown> breakdown;
};

// The report of one creature of a file that holds several.
struct CreatureChanges {
  std::string name;  // its key in the file, without quotes
  ChangeReport changes;
  std::size_t firstLine = 0;  // the file's line (from 1) on which its key stands
};

// What one run of a creature file came to: refused, or processed with its changes.
struct RunResult {
  std::optional<Refusal> refusal;  // set when the file was refused and left untouched
  ChangeReport changes;            // what the run changed, or would change in a dry run
  // One for each creature of a file that holds several, in the file's order;
  // empty for a file of one creature, whose report is changes.
  std::vector<CreatureChanges> creatures{};
  // The members of a processed file and their "upgrades" lists, as the file
  // held them (a run writes no list).
  std::vector<CreatureUpgrades> upgrades{};
};

// A report line after its opening ("FILE: " or "FILE: angelX: "): the value and
// figure changes ("no change" when there are none), then the warnings.
std::string FormatChanges(const ChangeReport& report);

// One line that tells what happened to the file at path: its value and figure
// changes and warnings ("aiValue 20000 kept" for a kept one), why it has nothing
// to compute, or the reason it was refused.
std::string FormatChangeLine(const std::filesystem::path& path, const RunResult& result);

// The report lines of one run: one for each creature of a file that holds
// several ("FILE: angelX: fightValue 300 -> 522, ..."), else FormatChangeLine's.
// With onlyChanged, only the lines of what changed, or would change.
std::vector<std::string> FormatRunLines(const std::filesystem::path& path, const RunResult& result,
                                        bool onlyChanged = false);

}  // namespace quilvex
