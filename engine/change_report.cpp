#include "engine/change_report.h"

#include <charconv>
#include <string_view>

#include "text/text_errors.h"

namespace quilvex {
namespace {

// Numbers go straight into the line: a report of ten thousand files makes a
// line for each, and a string for each number would cost more than the rest.
void AppendNumber(std::string& line, std::int32_t value) {
  char text[16];
  line.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void AppendNumber(std::string& line, const std::optional<std::int32_t>& value) {
  if (value) {
    AppendNumber(line, *value);
  } else {
    line += "none";
  }
}

void AppendValue(std::string& line, std::string_view name,
                 const std::optional<ValueChange>& change) {
  if (!change) return;
  if (!line.empty()) line += ", ";
  line += name;
  line += ' ';
  if (!change->kept) {
    AppendNumber(line, change->before);
    line += " -> ";
    AppendNumber(line, change->after);
  } else if (change->before) {
    AppendNumber(line, *change->before);
    line += " kept";
  } else {
    line += "kept";
  }
}

// The report after the line's opening, which ends in ": ".
std::string ChangeLine(const std::string& opening, const ChangeReport& report) {
  return opening + FormatChanges(report);
}

}  // namespace

std::string FormatChanges(const ChangeReport& report) {
  std::string line;
  line.reserve(64);  // the two values, as most files have them
  AppendValue(line, "fightValue", report.fightValue);
  AppendValue(line, "aiValue", report.aiValue);
  for (const FigureChange& change : report.balanced) {
    if (!line.empty()) line += ", ";
    line += change.figure;
    line += ' ';
    AppendNumber(line, change.before);
    line += " -> ";
    AppendNumber(line, change.after);
  }
  if (line.empty()) line += "no change";
  for (const std::string& warning : report.warnings) {
    line += "; warning: ";
    line += warning;
  }
  return line;
}

std::string FormatChangeLine(const std::filesystem::path& path, const RunResult& result) {
  const std::string opening = ShownPath(path) + ": ";
  if (result.refusal && result.refusal->kind == RefusalKind::kNothingToCompute) {
    return opening + result.refusal->reason;
  }
  if (result.refusal) return opening + "refused: " + result.refusal->reason;
  return ChangeLine(opening, result.changes);
}

std::vector<std::string> FormatRunLines(const std::filesystem::path& path, const RunResult& result,
                                        bool onlyChanged) {
  if (result.refusal || result.creatures.empty()) {
    if (onlyChanged && !result.refusal && !result.changes.textChanged) return {};
    return {FormatChangeLine(path, result)};
  }
  std::vector<std::string> lines;
  for (const CreatureChanges& creature : result.creatures) {
    if (onlyChanged && !creature.changes.textChanged) continue;
    lines.push_back(ChangeLine(ShownPath(path) + ": " + creature.name + ": ", creature.changes));
  }
  // What the saves could not keep belongs to the file, not to one creature.
  if (result.changes.warnings.empty()) return lines;
  if (lines.empty()) {
    ChangeReport fileOnly;
    fileOnly.warnings = result.changes.warnings;
    return {ChangeLine(ShownPath(path) + ": ", fileOnly)};
  }
  for (const std::string& warning : result.changes.warnings) lines.back() += "; warning: " + warning;
  return lines;
}

}  // namespace quilvex
