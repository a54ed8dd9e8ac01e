/*
 * Moves every line number in a breakdown from a part's count to the whole file's, list by list.
 */
#include "engine/breakdown.h"

namespace quilvex {
namespace {

void Shift(std::size_t& line, std::size_t above) {
  if (line != 0) line += above;
}

}  // namespace

void ShiftLines(Breakdown& breakdown, std::size_t above) {
  for (BreakdownFigure& figure : breakdown.figures) Shift(figure.line, above);
  for (DamageStep& step : breakdown.damageSteps) Shift(step.line, above);
  for (ReductionStep& step : breakdown.reductions) Shift(step.line, above);
  for (BonusStep& step : breakdown.bonuses) Shift(step.line, above);
  for (UnratedAbility& ability : breakdown.unrated) Shift(ability.line, above);
}

}  // namespace quilvex
