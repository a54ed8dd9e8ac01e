#include <string>

#include "cli/report_formats.h"

namespace quilvex::cli {
namespace {

constexpr const char* kHeader =
    "file,line,creature,level,fightValue,fightValue_computed,aiValue,aiValue_computed,ratio,"
    "status,notes\n";

// A field is quoted when it holds a comma, a quote or a line break, with its
// quotes doubled.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string CsvReport(const std::vector<ReportRow>& rows) {
  std::string csv = kHeader;
  for (const ReportRow& row : rows) {
    csv += Field(row.file) + "," + std::to_string(row.line) + "," + Field(row.creature) + "," +
           NumberText(row.level) + "," + NumberText(row.fightValue) + "," +
           NumberText(row.fightValueComputed) + "," + NumberText(row.aiValue) + "," +
           NumberText(row.aiValueComputed) + "," + RatioText(row).value_or("") + "," +
           StatusText(row.status) + "," + Field(NotesText(row)) + "\n";
  }
  return csv;
}

}  // namespace quilvex::cli
