/*
 * Computes one creature's figures from its text and saves the result over the creature's file. The
 * figures and ability flags are read and checked first; only then may balancing rewrite lines, and
 * the value update comes last so that it works from the balanced figures. All edits go into one
 * CreatureText in memory, which reaches the disk only when no step refused. A refusal comes back
 * as a result with a non-zero code and a reason, while read and write errors leave as exceptions
 * that name the file.
 */
#include "engine/creature_run.h"

#include <array>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/balancing.h"
#include "engine/creature_stats.h"
#include "engine/text_kind.h"
#include "text/creature_text.h"
#include "text/has_keys.h"
#include "text/key_match.h"
#include "text/readers.h"
#include "text/text_errors.h"
#include "text/text_file.h"
#include "engine/value_update.h"

namespace quilvex {
namespace {

// Pairs a quoted key with the flag it sets, through a pointer to member, so one loop can fill
// AbilityFlags from the table.
struct FlagKey {
  std::string_view key;
  bool AbilityFlags::*flag;
};

// The breath flag keeps this spelling; the bonus table's breath row is
// TWO_HEX_ATTACK_BREATH, and each search uses its own.
constexpr std::array<FlagKey, 11> kFlagKeys{{
    {"\"TWO_HEX_BREATH_ATTACK\"", &AbilityFlags::twoHexBreathAttack},
    {"\"THREE_HEADED_ATTACK\"", &AbilityFlags::threeHeadedAttack},
    {"\"ATTACKS_ALL_ADJACENT\"", &AbilityFlags::attacksAllAdjacent},
    {"\"ADDITIONAL_ATTACK\"", &AbilityFlags::additionalAttack},
    {"\"ACID_BREATH\"", &AbilityFlags::acidBreath},
    {"\"POISON\"", &AbilityFlags::poison},
    {"\"DOUBLE_DAMAGE_CHANCE\"", &AbilityFlags::doubleDamageChance},
    {"\"ALWAYS_MINIMUM_DAMAGE\"", &AbilityFlags::alwaysMinimumDamage},
    {"\"ALWAYS_MAXIMUM_DAMAGE\"", &AbilityFlags::alwaysMaximumDamage},
    {"\"ENEMY_DEFENCE_REDUCTION\"", &AbilityFlags::enemyDefenceReduction},
    {"\"GENERAL_ATTACK_REDUCTION\"", &AbilityFlags::generalAttackReduction},
}};

std::string MissingFigure(std::string_view key) {
  return "no " + std::string(key) +
         " figure was found (or it is -1). It must stand on one line with its value, "
         "for example " + std::string(key) + " : 3";
}

// Returns why the figures cannot be used, testing them in a fixed order.
MaybeRefusal Validate(const CreatureStats& stats) {
  if (stats.damageMax == -1 || stats.damageMin == -1) {
    return Refusal{
        "no \"damage\" block with both its \"min\" and its \"max\" was found (or one of them "
        "is -1). Each must stand on one line with its value, for example \"max\" : 3"};
  }
  if (stats.defense == -1) return Refusal{MissingFigure("\"defense\"")};
  if (stats.attack == -1) return Refusal{MissingFigure("\"attack\"")};
  if (stats.level == -1) return Refusal{MissingFigure("\"level\"")};
  if (stats.hitPoints == -1) return Refusal{MissingFigure("\"hitPoints\"")};
  return std::nullopt;
}

// A second creature in the file would get the first one's numbers written into
// its block, so such a file is refused.
MaybeRefusal RefuseSeveralCreatures(const CreatureText& text) {
  std::vector<std::size_t> lines;
  constexpr std::string_view kKey = "\"hitPoints\"";
  for (std::size_t i = NextLineWith(text, 0, kKey); i < LineCount(text);
       i = NextLineWith(text, i + 1, kKey)) {
    if (KeyHasColon(LineAt(text, i), kKey)) lines.push_back(i + 1);
  }
  if (lines.size() < 2) return std::nullopt;
  return Refusal{"the file holds more than one creature (\"hitPoints\" stands on lines " +
                 std::to_string(lines[0]) + " and " + std::to_string(lines[1]) +
                 "). Put each creature in a file of its own"};
}

RunResult Refused(const Refusal& refusal) { return RunResult{-1, refusal.reason, {}}; }

void NoteChange(ChangeReport& report, const char* figure, std::optional<std::int32_t> before,
                std::int32_t after) {
  // An empty before differs from every number, so a figure whose old value is unknown is reported
  // even if the new one happens to equal it. A known 8 that becomes 7 is noted, a 7 that stays 7
  // is not.
  if (before != after) report.balanced.push_back({figure, before, after});
}

// The amounts as the file held them, for the report only: a block the readers
// cannot read is simply reported without its old numbers.
std::optional<AmountRange> ReadAdvMapAmount(const CreatureText& text) {
  std::int32_t max = -1;
  std::int32_t min = -1;
  try {
    // ReadMinMax fills the maximum first, while AmountRange takes the minimum first.
    if (ReadMinMax(text, "\"advMapAmount\"", max, min) == 0) return AmountRange{min, max};
  } catch (const TextError&) {
  }
  return std::nullopt;
}

// A line that holds the key's text but for which KeyPosition gives 0 is passed over, and the
// search resumes on the line after it.
bool HasKeyLine(const CreatureText& text, std::string_view key) {
  for (std::size_t i = NextLineWith(text, 0, key); i < LineCount(text);
       i = NextLineWith(text, i + 1, key)) {
    if (KeyPosition(LineAt(text, i), key) != 0) return true;
  }
  return false;
}

void ReportBalancing(ChangeReport& report, const CreatureStats& before,
                     const CreatureStats& after, const std::optional<AmountRange>& oldAmounts,
                     const std::optional<AmountRange>& newAmounts, const CreatureText& text) {
  NoteChange(report, "attack", before.attack, after.attack);
  NoteChange(report, "defense", before.defense, after.defense);
  NoteChange(report, "hitPoints", before.hitPoints, after.hitPoints);
  NoteChange(report, "damage min", before.damageMin, after.damageMin);
  NoteChange(report, "damage max", before.damageMax, after.damageMax);
  // No new range means the level was outside 1 to 7 and the amounts were left alone, so there is
  // nothing to tell about them.
  if (!newAmounts) return;
  // SetAdvMapAmount returns the range it chose, which alone does not show that the text has a
  // block to hold it. Without this test the report would list amounts that stand nowhere in the
  // file.
  if (!HasKeyLine(text, "\"advMapAmount\"")) {
    report.warnings.push_back("no \"advMapAmount\" block, so its amounts were not set");
    return;
  }
  NoteChange(report, "advMapAmount min", oldAmounts ? std::optional(oldAmounts->min) : std::nullopt,
             newAmounts->min);
  NoteChange(report, "advMapAmount max", oldAmounts ? std::optional(oldAmounts->max) : std::nullopt,
             newAmounts->max);
}

// The values are recorded even when a line for them is missing, so the report can show the
// computed number next to the warning that it was not written.
void ReportValues(ChangeReport& report, const WrittenValues& written) {
  if (!written.computed) return;
  report.fightValue = written.fightValue;
  report.aiValue = written.aiValue;
  if (written.aiValue.after == 0) {
    report.warnings.push_back(
        "the new \"aiValue\" is 0, and VCMI's random map generator divides by it");
  }
  if (!written.aiValue.written) {
    report.warnings.push_back("no \"aiValue\" line: the value was computed but not written");
  }
  if (!written.fightValue.written) {
    report.warnings.push_back("no \"fightValue\" line: the value was computed but not written");
  }
}

}  // namespace

RunResult RunCreatureText(CreatureText& text, bool balance) {
  CreatureStats stats;
  stats.level = ReadKeyValue(text, "\"level\"");
  stats.hitPoints = ReadKeyValue(text, "\"hitPoints\"");
  stats.attack = ReadKeyValue(text, "\"attack\"");
  stats.defense = ReadKeyValue(text, "\"defense\"");
  const std::int32_t speed = ReadKeyValue(text, "\"speed\"");

  AbilityFlags flags;
  std::array<std::string_view, kFlagKeys.size()> flagKeys;
  for (std::size_t k = 0; k < kFlagKeys.size(); ++k) flagKeys[k] = kFlagKeys[k].key;
  // The answers come in the order of the keys asked, so index k ties each one to its flag in
  // kFlagKeys.
  const std::vector<bool> present = HasKeys(text, flagKeys);
  for (std::size_t k = 0; k < kFlagKeys.size(); ++k) flags.*kFlagKeys[k].flag = present[k];

  std::int32_t max = -1;
  std::int32_t min = -1;
  // On any other return the damage fields stay as they were initialized, and Validate decides
  // whether they can be used.
  if (ReadMinMax(text, "\"damage\"", max, min) == 0) {
    stats.damageMax = max;
    stats.damageMin = min;
  }

  // Both refusals come before the first edit, so a text refused here is still exactly as it was
  // parsed.
  if (const auto refusal = Validate(stats)) return Refused(*refusal);
  if (const auto refusal = RefuseSeveralCreatures(text)) return Refused(*refusal);

  RunResult result;
  ChangeReport& report = result.changes;
  // Tested before balancing, which may change both numbers. It is only a warning: the run goes on
  // with the figures as read.
  if (stats.damageMin > stats.damageMax) {
    report.warnings.push_back("the damage minimum " + std::to_string(stats.damageMin) +
                              " is above the maximum " + std::to_string(stats.damageMax) +
                              " as read; VCMI swaps them when it loads the creature");
  }

  if (balance) {
    const CreatureStats read = stats;
    // The old amounts must be read before SetAdvMapAmount overwrites them.
    const std::optional<AmountRange> oldAmounts = ReadAdvMapAmount(text);
    const CreatureStats balanced = BalanceStats(text, stats);
    stats = balanced;
    stats.level = read.level;
    const std::optional<AmountRange> newAmounts = SetAdvMapAmount(text, stats.level);
    ReportBalancing(report, read, stats, oldAmounts, newAmounts, text);
  }

  WrittenValues written;
  // A refusal here can follow balancing edits already made to text. They are dropped because the
  // caller saves nothing when the code is not 0.
  if (const auto refusal = UpdateValues(text, stats, speed, flags, &written)) {
    return Refused(*refusal);
  }
  ReportValues(report, written);
  return result;
}

std::filesystem::path BackupPath(const std::filesystem::path& path) {
  std::filesystem::path backup = path;
  // Appends to the file name itself, without a separator: "angel.json" gives "angel.json_back" in
  // the same folder.
  backup += "_back";
  return backup;
}

RunResult RunCreatureFile(const std::filesystem::path& path, const RunOptions& options) {
  try {
    LoadedFile file = LoadFile(path);
    CreatureText text = ParseCreatureText(std::move(file.bytes));
    // The loaded lines join back into exactly these bytes, so the backup is written
    // from them as they came.
    SaveNotes backupNotes;
    // The backup comes before any check of the content, so in a writing run a file that is then
    // refused has a backup as well.
    if (options.write) backupNotes = WriteBackup(BackupPath(path), text.bytes, file.snapshot);
    if (const auto refusal = RefuseUnreadableText(text.bytes)) return Refused(*refusal);
    RunResult result = RunCreatureText(text, options.balance);
    std::vector<std::string>& warnings = result.changes.warnings;
    // Added before the code is tested, so a creature refused by RunCreatureText still carries the
    // backup's warnings.
    warnings.insert(warnings.end(), backupNotes.warnings.begin(), backupNotes.warnings.end());
    if (result.code != 0) return result;
    result.changes.textChanged = TextChanged(text);
    if (options.write) {
      // An unchanged text is not joined; its loaded bytes are saved again as they are. The joined
      // string is a named local because the view passed to ReplaceCreatureFile points into it.
      const std::string joined = result.changes.textChanged ? JoinCreatureText(text) : "";
      const SaveNotes notes = ReplaceCreatureFile(
          path, result.changes.textChanged ? std::string_view(joined) : text.bytes, file.snapshot);
      warnings.insert(warnings.end(), notes.warnings.begin(), notes.warnings.end());
    }
    return result;
  } catch (TextError& error) {
    // Readers do not know which file they read; the message should say it.
    if (!error.hasPath()) error.SetPath(path);
    // The error was caught by reference, so this passes on the same object, now with its path.
    throw;
  } catch (const std::bad_alloc&) {
    throw FileError(path,
                    "there was not enough memory to process the file; close other "
                    "programs and run again");
  }
}

std::int32_t ProcessCreatureFile(const std::filesystem::path& path, bool balance) {
  return RunCreatureFile(path, balance).code;
}

}  // namespace quilvex
