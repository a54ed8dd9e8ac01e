#include <string>
#include <string_view>

#include "cli/report_formats.h"

namespace quilvex::cli {
namespace {

constexpr const char* kHeader =
    "file,line,creature,level,fightValue,fightValue_computed,aiValue,aiValue_computed,ratio,"
    "status,notes\n";

// What a record takes beyond its file, creature and notes, for the reserve.
constexpr std::size_t kRecordBytes = 48;

// A field is quoted when it holds a comma, a quote or a line break, with its
// quotes doubled.
void AppendField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string CsvReport(const std::vector<ReportRow>& rows) {
  std::string csv = kHeader;
  std::size_t size = csv.size();
  for (const ReportRow& row : rows) size += kRecordBytes + row.file.size() + row.creature.size();
  csv.reserve(size);
  std::string notes;  // one buffer for every record's notes, which are quoted as a whole
  for (const ReportRow& row : rows) {
    AppendField(csv, row.file);
    csv += ',';
    AppendNumber(csv, static_cast<std::int64_t>(row.line));
    csv += ',';
    AppendField(csv, row.creature);
    for (const auto column : kNumberColumns) {
      csv += ',';
      AppendNumber(csv, row.*column);
    }
    csv += ',';
    AppendRatio(csv, row);
    csv += ',';
    csv += StatusText(row.status);
    csv += ',';
    notes.clear();
    AppendNotes(notes, row);
    AppendField(csv, notes);
    csv += '\n';
  }
  return csv;
}

}  // namespace quilvex::cli
