#include "cli/github_format.h"

#include "cli/runner_text.h"

namespace quilvex::cli {
namespace {

std::string Escaped(std::string_view text, bool property) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '%':
        escaped += "%25";
        break;
      case '\r':
        escaped += "%0D";
        break;
      case '\n':
        escaped += "%0A";
        break;
      case ':':
        escaped += property ? "%3A" : ":";
        break;
      case ',':
        escaped += property ? "%2C" : ",";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string Command(const char* kind, const ReportRow& row, std::size_t line, const char* title,
                    std::string_view message) {
  return std::string("::") + kind + " file=" + EscapedProperty(row.annotatedPath) +
         ",line=" + std::to_string(line) + ",title=" + EscapedProperty(title) +
         "::" + EscapedData(RunnerSafe(message));
}

}  // namespace

std::string EscapedData(std::string_view text) { return Escaped(text, false); }
std::string EscapedProperty(std::string_view text) { return Escaped(text, true); }

std::vector<std::string> Annotations(const ReportRow& row, bool check, bool quiet) {
  std::vector<std::string> lines;
  switch (row.status) {
    case RowStatus::kRefused:
      lines.push_back(Command("error", row, row.line, "Refused", row.notes.front()));
      break;
    case RowStatus::kNotReached:
      lines.push_back(Command("error", row, row.line, "Batch stopped", row.notes.front()));
      break;
    case RowStatus::kWouldChange:
      if (check)
        lines.push_back(Command("error", row, row.changedLine, "Out of date", row.changes));
      break;
    default:
      break;
  }
  if (quiet) return lines;
  for (const std::string& warning : row.warnings) {
    lines.push_back(Command("warning", row, row.line, "Warning", warning));
  }
  return lines;
}

}  // namespace quilvex::cli
