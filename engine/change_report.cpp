#include "engine/change_report.h"

namespace quilvex {
namespace {

std::string Number(const std::optional<std::int32_t>& value) {
  return value ? std::to_string(*value) : "none";
}

void AppendValue(std::string& line, const char* name, const std::optional<ValueChange>& change) {
  if (!change) return;
  if (line.back() != ' ') line += ", ";
  line += std::string(name) + " " + Number(change->before) + " -> " + std::to_string(change->after);
}

// The report after the line's opening, which ends in ": ".
std::string ChangeLine(std::string line, const ChangeReport& report) {
  AppendValue(line, "fightValue", report.fightValue);
  AppendValue(line, "aiValue", report.aiValue);
  for (const FigureChange& change : report.balanced) {
    if (line.back() != ' ') line += ", ";
    line += change.figure + " " + Number(change.before) + " -> " + std::to_string(change.after);
  }
  if (line.back() == ' ') line += "no change";
  for (const std::string& warning : report.warnings) line += "; warning: " + warning;
  return line;
}

}  // namespace

std::string FormatChangeLine(const std::filesystem::path& path, const ChangeReport& report,
                             const std::string& refusalReason) {
  const std::string opening = path.string() + ": ";
  if (!refusalReason.empty()) return opening + "refused: " + refusalReason;
  return ChangeLine(opening, report);
}

std::string FormatCreatureChangeLine(const std::filesystem::path& path,
                                     const CreatureChanges& creature) {
  return ChangeLine(path.string() + ": " + creature.name + ": ", creature.changes);
}

}  // namespace quilvex
