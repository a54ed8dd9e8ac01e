#include "engine/change_report.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "text/text_errors.h"

namespace quilvex {
namespace {

// The two values, all that most files' lines hold, are written into a buffer
// and make the line at once: a report of a mod's values makes this text for
// every creature, and each small append costs more than the writing.
constexpr std::size_t kNumberMost = 11;  // "-2147483648"
// "fightValue " and two numbers around " -> ", the longest a value can take.
constexpr std::size_t kValueMost = 11 + kNumberMost + 4 + kNumberMost;

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* PutNumber(char* at, std::int32_t value) {
  return std::to_chars(at, at + kNumberMost, value).ptr;
}

char* PutValue(char* at, std::string_view name, const ValueChange& change) {
  at = Put(at, name);
  *at++ = ' ';
  if (!change.kept) {
    // A value the file already held is told once.
    if (change.before && *change.before == change.after) {
      return Put(PutNumber(at, change.after), " (unchanged)");
    }
    at = change.before ? PutNumber(at, *change.before) : Put(at, "none");
    at = Put(at, " -> ");
    return PutNumber(at, change.after);
  }
  if (change.before) return Put(PutNumber(at, *change.before), " kept");
  return Put(at, "kept");
}

std::string Number(const std::optional<std::int32_t>& value) {
  return value ? std::to_string(*value) : "none";
}

// The report after the line's opening, which ends in ": ".
std::string ChangeLine(const std::string& opening, const ChangeReport& report) {
  return opening + FormatChanges(report);
}

}  // namespace

std::string FormatChanges(const ChangeReport& report) {
  char values[2 * kValueMost + 2];
  char* at = values;
  if (report.fightValue) at = PutValue(at, "fightValue", *report.fightValue);
  if (report.aiValue) {
    if (at != values) at = Put(at, ", ");
    at = PutValue(at, "aiValue", *report.aiValue);
  }
  std::string line(values, at);
  for (const FigureChange& change : report.balanced) {
    if (!line.empty()) line += ", ";
    line += change.figure + " " + Number(change.before) + " -> " + std::to_string(change.after);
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
