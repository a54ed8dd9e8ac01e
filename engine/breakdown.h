// Why a creature's values are what they are: what each stage of the run read and
// computed, recorded by the stages themselves as they go, so that it cannot tell
// a different story from the values written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quilvex {

// A figure the values were computed from. Lines are the file's, from 1; 0 when
// no line holds it.
struct BreakdownFigure {
  std::string name;                    // "level", "attack", "damage min", ...
  std::int32_t value = -1;             // as the formula used it; -1 when absent
  std::optional<std::int32_t> before;  // as read, when balancing changed it
  std::size_t line = 0;
};

// An ability that changed the working damage, with the range after it.
struct DamageStep {
  std::string ability;  // the key without quotes
  std::size_t line = 0;
  std::int32_t min = 0;
  std::int32_t max = 0;
};

// An ability that lowers the reference field, with the fraction it gave.
struct ReductionStep {
  std::string ability;
  std::size_t line = 0;
  double fraction = 0.0;
};

// A row of the bonus table that applied, with both values after it.
struct BonusStep {
  std::string ability;
  std::size_t line = 0;  // where the ability counted
  std::int32_t fightPercent = 0;
  std::int32_t aiPercent = 0;
  double fightValue = 0.0;
  double aiValue = 0.0;
};

// An ability the creature holds on a "type" line that neither the bonus table
// nor the damage effects rate: the formula has no term for it.
struct UnratedAbility {
  std::string ability;
  std::size_t line = 0;
};

struct Breakdown {
  // level, hitPoints, attack, defense, speed, damage min, damage max, in that order.
  std::vector<BreakdownFigure> figures;
  std::vector<DamageStep> damageSteps;  // in the order they applied
  std::int32_t damageMin = 0;           // the working damage the formula saw
  std::int32_t damageMax = 0;
  std::vector<ReductionStep> reductions;  // defence reduction first
  double attackReduction = 0.0;
  double defenceReduction = 0.0;
  std::int32_t fightBeforeBonuses = 0;  // the combat values
  std::int32_t aiBeforeBonuses = 0;
  std::vector<BonusStep> bonuses;  // in the order applied
  std::int32_t speed = -1;         // as the speed bonus saw it
  double speedFactor = 1.0;        // 1.0 where it changed nothing
  double fightAfterSpeed = 0.0;    // both values once the speed bonus applied
  double aiAfterSpeed = 0.0;
  std::vector<UnratedAbility> unrated;  // in the file's order
};

// Counts the breakdown's lines as a file's whose line 1 is the part's line
// `above` + 1.
void ShiftLines(Breakdown& breakdown, std::size_t above);

}  // namespace quilvex
