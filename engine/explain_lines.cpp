#include "engine/explain_lines.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "values/number_formats.h"

namespace quilvex {
namespace {

constexpr std::string_view kIndent = "  ";

// The shortest text that reads back as the same double, in any locale.
std::string Decimal(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string OnLine(std::size_t line) {
  return line == 0 ? " (no line)" : " (line " + std::to_string(line) + ")";
}

std::string Percent(std::int32_t percent) {
  return (percent >= 0 ? "+" : "") + std::to_string(percent) + " %";
}

std::string Values(double fightValue, double aiValue) {
  return "fightValue " + Decimal(fightValue) + ", aiValue " + Decimal(aiValue);
}

std::string Figure(const BreakdownFigure& figure) {
  std::string line = std::string(kIndent) + figure.name + " ";
  line += figure.value == -1 ? "none" : std::to_string(figure.value);
  if (figure.before) line += ", " + std::to_string(*figure.before) + " before balancing";
  return line + OnLine(figure.line);
}

// What became of a value line: written, kept by a pin, or missing.
std::string ValueFate(const char* name, const ValueChange& change,
                      const std::optional<double>& computed) {
  std::string line = std::string(kIndent) + name + " ";
  if (!change.kept) {
    line += std::to_string(change.after);
    return line + (change.written ? " written" + OnLine(change.line)
                                  : " missing: the file has no line for it");
  }
  if (computed) {
    const auto whole = TruncateToInt32(static_cast<Extended>(*computed));
    line += (whole ? std::to_string(*whole) : Decimal(*computed)) + " computed, ";
  }
  line += change.before ? std::to_string(*change.before) + " kept by a pin" : "kept by a pin";
  return line + OnLine(change.line);
}

void AddBreakdown(std::vector<std::string>& lines, const Breakdown& b) {
  for (const BreakdownFigure& figure : b.figures) lines.push_back(Figure(figure));
  for (const DamageStep& step : b.damageSteps) {
    lines.push_back(std::string(kIndent) + "damage " + std::to_string(step.min) + "-" +
                    std::to_string(step.max) + " after " + step.ability + OnLine(step.line));
  }
  lines.push_back(std::string(kIndent) + "working damage " + std::to_string(b.damageMin) + "-" +
                  std::to_string(b.damageMax));
  for (const ReductionStep& step : b.reductions) {
    lines.push_back(std::string(kIndent) + "reduction " + Decimal(step.fraction) + " from " +
                    step.ability + OnLine(step.line));
  }
  lines.push_back(std::string(kIndent) + "before bonuses: fightValue " +
                  std::to_string(b.fightBeforeBonuses) + ", aiValue " +
                  std::to_string(b.aiBeforeBonuses));
  for (const BonusStep& step : b.bonuses) {
    lines.push_back(std::string(kIndent) + "bonus " + step.ability + " " +
                    Percent(step.fightPercent) + " " + Percent(step.aiPercent) + OnLine(step.line) +
                    ": " + Values(step.fightValue, step.aiValue));
  }
  const std::string speed = b.speed == -1 ? "no speed" : "speed " + std::to_string(b.speed);
  if (b.speedFactor == 1.0) {
    lines.push_back(std::string(kIndent) + "speed bonus none (" + speed + ")");
  } else {
    lines.push_back(std::string(kIndent) + "speed bonus x" + Decimal(b.speedFactor) + " (" + speed +
                    "): " + Values(b.fightAfterSpeed, b.aiAfterSpeed));
  }
  for (const UnratedAbility& ability : b.unrated) {
    lines.push_back(std::string(kIndent) + "not rated: " + ability.ability + OnLine(ability.line));
  }
}

}  // namespace

std::vector<std::string> BreakdownLines(const Breakdown& breakdown) {
  std::vector<std::string> lines;
  AddBreakdown(lines, breakdown);
  return lines;
}

std::vector<std::string> ExplainLines(const ChangeReport& report) {
  std::vector<std::string> lines;
  std::optional<double> fight;
  std::optional<double> ai;
  if (report.breakdown) {
    AddBreakdown(lines, *report.breakdown);
    fight = report.breakdown->fightAfterSpeed;
    ai = report.breakdown->aiAfterSpeed;
  }
  if (report.fightValue) lines.push_back(ValueFate("fightValue", *report.fightValue, fight));
  if (report.aiValue) lines.push_back(ValueFate("aiValue", *report.aiValue, ai));
  return lines;
}

std::vector<std::string> FormatExplainedRunLines(const std::filesystem::path& path,
                                                 const RunResult& result, bool onlyChanged) {
  std::vector<std::string> told = FormatRunLines(path, result, onlyChanged);
  if (result.refusal || told.empty()) return told;
  std::vector<std::string> lines;
  if (result.creatures.empty()) {
    lines.push_back(std::move(told.front()));
    for (std::string& line : ExplainLines(result.changes)) lines.push_back(std::move(line));
    return lines;
  }
  // FormatRunLines gives the shown creatures one line each, in order; a line
  // left over tells the file's own warnings.
  std::size_t next = 0;
  for (const CreatureChanges& creature : result.creatures) {
    if (onlyChanged && !creature.changes.textChanged) continue;
    if (next == told.size()) break;
    lines.push_back(std::move(told[next++]));
    for (std::string& line : ExplainLines(creature.changes)) lines.push_back(std::move(line));
  }
  for (; next < told.size(); ++next) lines.push_back(std::move(told[next]));
  return lines;
}

}  // namespace quilvex
