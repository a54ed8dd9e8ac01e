#include "engine/change_report.h"

#include "text/text_errors.h"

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

}  // namespace

std::string FormatChangeLine(const std::filesystem::path& path, const ChangeReport& report,
                             const std::string& refusalReason) {
  std::string line = ShownPath(path) + ": ";
  if (!refusalReason.empty()) return line + "refused: " + refusalReason;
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

}  // namespace quilvex
