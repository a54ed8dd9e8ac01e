/*
 * Turns a creature's figures into its fight and AI values and writes them into the text.
 * UpdateValues passes the working damage and the reductions to the combat formula, scales the pair
 * by the ability bonuses and then by speed, and truncates each to 32 bits. Both range checks come
 * before the first write, so a refusal from here leaves both value lines as they were. The pins
 * from FindKeptValues decide which of the two are computed but not written.
 */
#include "engine/value_update.h"

#include <optional>
#include <variant>

#include "engine/ability_bonuses.h"
#include "engine/damage_effects.h"
#include "engine/reduction_fractions.h"
#include "engine/run_keys.h"
#include "text/readers.h"
#include "text/writers.h"
#include "values/combat_formula.h"
#include "values/number_formats.h"
#include "values/speed_bonus.h"
#include "values/x87_precision.h"

namespace quilvex {
namespace {

Refusal TooLargeAfterBonuses(const char* value, const char* key) {
  return Refusal{std::string("the ") + value +
                 " comes to more than 2147483647 with the ability bonuses and the speed "
                 "bonus, beyond the largest " + key +
                 " this tool writes. Lower the damage or the hit points"};
}

// An empty old means no line held the key: the value is still reported, but with written false,
// which ReportValues turns into a warning.
ValueChange Written(const std::optional<ValueLine>& old, std::int32_t value) {
  if (!old) return ValueChange{std::nullopt, value, false};
  ValueChange change{old->value, value, true};
  change.line = old->index + 1;
  return change;
}

}  // namespace

KeptValues FindKeptValues(const CreatureText& text, KeyWalk& walk) {
  return KeptValues{FindPin(text, walk, kFightValueKey), FindPin(text, walk, kAiValueKey)};
}

// A pin without a number reports 0 as its value; the kept flag keeps ReportValues from warning
// about that 0.
ValueChange KeptChange(const Pin& pin) {
  ValueChange change{pin.number, pin.number.value_or(0), false, true};
  change.line = pin.index + 1;
  return change;
}

std::variant<WrittenValues, Refusal> UpdateValues(CreatureText& text, KeyWalk& walk,
                                                  const CreatureStats& stats, std::int32_t speed,
                                                  const AbilityFlags& flags,
                                                  const KeptValues& kept,
                                                  Breakdown* breakdown) {
  Refresh(walk, text);
  // Every extended step of the values runs inside this scope.
  [[maybe_unused]] const X87Precision precision;  // an empty guard where there is no x87
  // Every step refuses at its first number out of range, before anything later
  // is read, so a later "val" that cannot be read is never reached.
  const auto damage = WorkingDamage(text, walk, stats, flags, breakdown);
  if (const auto* refusal = std::get_if<Refusal>(&damage)) return *refusal;
  const DamageRange& range = std::get<DamageRange>(damage);

  const Reductions reductions = ReadReductions(text, walk, flags, breakdown);

  const auto combat = CombatValues(stats.attack, stats.defense, stats.hitPoints, range.min,
                                   range.max, reductions.attackReduction,
                                   reductions.defenceReduction);
  if (const auto* refusal = std::get_if<Refusal>(&combat)) return *refusal;
  const CombatResult& result = std::get<CombatResult>(combat);

  ValuePair values{static_cast<double>(result.fightValue), static_cast<double>(result.aiValue)};
  values = ApplyAbilityBonuses(text, walk, values, breakdown);
  values = ApplySpeedBonus(values, speed);
  if (breakdown) {
    // By now values holds the scaled pair, so the numbers before the bonuses must come from
    // result.
    breakdown->fightBeforeBonuses = result.fightValue;
    breakdown->aiBeforeBonuses = result.aiValue;
    breakdown->speed = speed;
    breakdown->speedFactor = SpeedFactor(speed);
    breakdown->fightAfterSpeed = values.fightValue;
    breakdown->aiAfterSpeed = values.aiValue;
  }

  // A kept value is never written, so only a value to be written must fit.
  const std::optional<std::int32_t> aiValue = TruncateToInt32(values.aiValue);
  // A result of 3000000000 is refused here unless the key is kept. When both values are too large,
  // the refusal names the AI value.
  if (!aiValue && !kept.aiValue) return TooLargeAfterBonuses("AI value", "\"aiValue\"");
  const std::optional<std::int32_t> fightValue = TruncateToInt32(values.fightValue);
  if (!fightValue && !kept.fightValue) {
    return TooLargeAfterBonuses("fight value", "\"fightValue\"");
  }

  WrittenValues written;
  // An empty aiValue gets this far only when its key is kept, so the dereference in the other
  // branch always has a number; the same holds for fightValue.
  written.aiValue = kept.aiValue
                        ? KeptChange(*kept.aiValue)
                        : Written(WriteKeyValueLine(text, walk, kAiValueKey, *aiValue), *aiValue);
  written.fightValue =
      kept.fightValue ? KeptChange(*kept.fightValue)
                      : Written(WriteKeyValueLine(text, walk, kFightValueKey, *fightValue),
                                *fightValue);
  return written;
}

}  // namespace quilvex
