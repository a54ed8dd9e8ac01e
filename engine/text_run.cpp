#include "engine/text_run.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/balancing.h"
#include "engine/creature_stats.h"
#include "engine/run_keys.h"
#include "engine/unrated_abilities.h"
#include "engine/value_update.h"
#include "text/readers.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

std::string MissingFigure(std::string_view key) {
  return "no " + std::string(key) +
         " figure was found (or it is -1). It must stand on one line with its value, "
         "for example " + std::string(key) + " : 3";
}

// Returns why the figures cannot be used, testing them in a fixed order.
std::optional<Refusal> Validate(const CreatureStats& stats) {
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
std::optional<Refusal> RefuseSeveralCreatures(const CreatureText& text, KeyWalk& walk) {
  Refresh(walk, text);
  const std::size_t (&lines)[2] = walk.Of(kHitPointsKey).colon;
  // The walk keeps its lines in order, so a second line means a first.
  if (lines[1] == kNoLine) return std::nullopt;
  return SeveralCreaturesRefusal(lines[0], lines[1], ". Put each creature in a file of its own");
}

RunResult Refused(Refusal refusal) { return RunResult{std::move(refusal), {}}; }

void NoteChange(ChangeReport& report, const char* figure, std::optional<std::int32_t> before,
                std::int32_t after) {
  if (before != after) report.balanced.push_back({figure, before, after});
}

// The amounts as the file held them, for the report only: a block the readers
// cannot read is simply reported without its old numbers.
std::optional<AmountRange> ReadAdvMapAmount(const CreatureText& text, KeyWalk& walk) {
  std::int32_t max = -1;
  std::int32_t min = -1;
  try {
    if (ReadMinMax(text, walk, kAdvMapAmountKey, max, min) == 0) return AmountRange{min, max};
  } catch (const TextError&) {
  }
  return std::nullopt;
}

void ReportBalancing(ChangeReport& report, const CreatureStats& before, const CreatureStats& after,
                     const std::optional<AmountRange>& oldAmounts,
                     const std::optional<AmountRange>& newAmounts) {
  NoteChange(report, "attack", before.attack, after.attack);
  NoteChange(report, "defense", before.defense, after.defense);
  NoteChange(report, "hitPoints", before.hitPoints, after.hitPoints);
  NoteChange(report, "damage min", before.damageMin, after.damageMin);
  NoteChange(report, "damage max", before.damageMax, after.damageMax);
  if (!newAmounts) return;
  if (!report.hasAdvMapAmount) {
    report.warnings.push_back("no \"advMapAmount\" block, so its amounts were not set");
    return;
  }
  NoteChange(report, "advMapAmount min", oldAmounts ? std::optional(oldAmounts->min) : std::nullopt,
             newAmounts->min);
  NoteChange(report, "advMapAmount max", oldAmounts ? std::optional(oldAmounts->max) : std::nullopt,
             newAmounts->max);
}

void ReportValues(ChangeReport& report, const WrittenValues& written) {
  report.fightValue = written.fightValue;
  report.aiValue = written.aiValue;
  // A kept line is the modder's own number, whatever it holds.
  if (written.aiValue.after == 0 && !written.aiValue.kept) {
    report.warnings.push_back(
        "the new \"aiValue\" is 0, and VCMI's random map generator divides by it");
  }
  if (!written.aiValue.written && !written.aiValue.kept) {
    report.warnings.push_back("no \"aiValue\" line: the value was computed but not written");
  }
  if (!written.fightValue.written && !written.fightValue.kept) {
    report.warnings.push_back("no \"fightValue\" line: the value was computed but not written");
  }
}

// A creature that keeps both its values by hand is left alone before anything
// is read. In a text of several creatures the lines found are only the first
// one's, so such a text is refused for holding several, to be run creature by
// creature.
std::optional<RunResult> LeaveAloneWhenKept(const CreatureText& text, KeyWalk& walk,
                                            const KeptValues& kept) {
  if (!kept.fightValue || !kept.aiValue) return std::nullopt;
  if (auto several = RefuseSeveralCreatures(text, walk)) return Refused(std::move(*several));
  return Refused(
      Refusal{"both values are kept; nothing to compute", RefusalKind::kNothingToCompute});
}

// The line (from 1) on which key k's value was read, or 0.
std::size_t ValueLineOf(const KeyWalk& walk, std::size_t k) {
  const std::size_t line = walk.Of(k).value;
  return line == kNoLine ? 0 : line + 1;
}

// The breakdown's figures in its order: level, hitPoints, attack, defense,
// speed, damage min, damage max.
std::array<std::int32_t, 7> FigureValues(const CreatureStats& stats, std::int32_t speed) {
  return {stats.level, stats.hitPoints, stats.attack,   stats.defense,
          speed,       stats.damageMin, stats.damageMax};
}

// The figures as read, each on the line it stands on; the damage's on the line
// of its block. Asked right after the readers, while walk is current.
std::vector<BreakdownFigure> FiguresRead(const KeyWalk& walk, const CreatureStats& stats,
                                         std::int32_t speed) {
  constexpr const char* kNames[] = {"level", "hitPoints",  "attack",    "defense",
                                    "speed", "damage min", "damage max"};
  const std::size_t counts = walk.Of(kDamageKey).counts;
  const std::size_t damageLine = counts == kNoLine ? 0 : counts + 1;
  const std::size_t lines[] = {ValueLineOf(walk, kLevelKey),
                               ValueLineOf(walk, kHitPointsKey),
                               ValueLineOf(walk, kAttackKey),
                               ValueLineOf(walk, kDefenseKey),
                               ValueLineOf(walk, kSpeedKey),
                               damageLine,
                               damageLine};
  const auto values = FigureValues(stats, speed);
  std::vector<BreakdownFigure> figures;
  for (std::size_t i = 0; i < values.size(); ++i) {
    figures.push_back({kNames[i], values[i], std::nullopt, lines[i]});
  }
  return figures;
}

// Gives the figures the numbers balancing made of them, keeping those read
// where they changed.
void NoteBalanced(std::vector<BreakdownFigure>& figures, const CreatureStats& balanced,
                  std::int32_t speed) {
  const auto values = FigureValues(balanced, speed);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    if (figures[i].value == values[i]) continue;
    figures[i].before = figures[i].value;
    figures[i].value = values[i];
  }
}

}  // namespace

Refusal SeveralCreaturesRefusal(std::size_t first, std::size_t second, std::string_view rest) {
  Refusal refusal{"the file holds more than one creature (\"hitPoints\" stands on lines " +
                      std::to_string(first + 1) + " and " + std::to_string(second + 1) + ")" +
                      std::string(rest),
                  RefusalKind::kSeveralCreatures};
  refusal.line = first + 1;
  return refusal;
}

RunResult RunCreatureText(CreatureText& text, bool balance, KeyWalk& walk, bool withBreakdown) {
  // One walk answers every question below; the readers still ask in the
  // order that decides which error a text with several bad lines raises.
  const KeptValues kept = FindKeptValues(text, walk);
  if (auto alone = LeaveAloneWhenKept(text, walk, kept)) return std::move(*alone);
  CreatureStats stats;
  stats.level = ReadKeyValue(text, walk, kLevelKey);
  stats.hitPoints = ReadKeyValue(text, walk, kHitPointsKey);
  stats.attack = ReadKeyValue(text, walk, kAttackKey);
  stats.defense = ReadKeyValue(text, walk, kDefenseKey);
  const std::int32_t speed = ReadKeyValue(text, walk, kSpeedKey);

  AbilityFlags flags;
  for (std::size_t k = 0; k < AbilityFlagKeys.size(); ++k) {
    flags.*AbilityFlagKeys[k].flag = HasKey(text, walk, kFirstFlagKey + k);
  }

  std::int32_t max = -1;
  std::int32_t min = -1;
  if (ReadMinMax(text, walk, kDamageKey, max, min) == 0) {
    stats.damageMax = max;
    stats.damageMin = min;
  }

  if (const auto refusal = Validate(stats)) return Refused(*refusal);
  if (const auto refusal = RefuseSeveralCreatures(text, walk)) return Refused(*refusal);
  Breakdown breakdown;
  if (withBreakdown) {
    breakdown.figures = FiguresRead(walk, stats, speed);
    breakdown.unrated = UnratedAbilities(text, walk);
  }

  RunResult result;
  ChangeReport& report = result.changes;
  report.level = stats.level;
  report.hasAdvMapAmount = HasKeyLine(text, walk, kAdvMapAmountKey);
  if (stats.damageMin > stats.damageMax) {
    report.warnings.push_back("the damage minimum " + std::to_string(stats.damageMin) +
                              " is above the maximum " + std::to_string(stats.damageMax) +
                              " as read; VCMI swaps them when it loads the creature");
  }

  if (balance) {
    const CreatureStats read = stats;
    const std::optional<AmountRange> oldAmounts = ReadAdvMapAmount(text, walk);
    const CreatureStats balanced = BalanceStats(text, walk, stats);
    stats = balanced;
    stats.level = read.level;
    const std::optional<AmountRange> newAmounts = SetAdvMapAmount(text, walk, stats.level);
    ReportBalancing(report, read, stats, oldAmounts, newAmounts);
    if (withBreakdown) NoteBalanced(breakdown.figures, stats, speed);
  }

  auto written = UpdateValues(text, walk, stats, speed, flags, kept,
                              withBreakdown ? &breakdown : nullptr);
  if (auto* refusal = std::get_if<Refusal>(&written)) return Refused(std::move(*refusal));
  ReportValues(report, std::get<WrittenValues>(written));
  if (withBreakdown) report.breakdown = std::make_shared<Breakdown>(std::move(breakdown));
  return result;
}

}  // namespace quilvex
