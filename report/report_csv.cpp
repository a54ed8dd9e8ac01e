#include <string>
#include <string_view>

#include "report/report_columns.h"
#include "report/report_formats.h"

namespace quilvex::cli {
namespace {

// What a record takes beyond its file, creature and notes, for the reserve.
constexpr std::size_t kRecordBytes = 48;

// Whether the field holds a comma, a quote or a line break. A loop of its own:
// find_first_of looks for each character through a call of memchr.
bool NeedsQuotes(std::string_view text) {
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// Whether a spreadsheet would take the text for a formula: a file's or a
// creature's name is the modder's text, and "=HYPERLINK(...)" runs when opened.
bool ReadsAsFormula(std::string_view text) {
  return !text.empty() && (text.front() == '=' || text.front() == '+' || text.front() == '-' ||
                           text.front() == '@' || text.front() == '\t' || text.front() == '\r');
}

// A field is quoted when it needs it, with its quotes doubled; one that would
// read as a formula is led by a "'", which spreadsheets take for "text" and hide.
void AppendField(std::string& out, std::string_view text) {
  const char* lead = ReadsAsFormula(text) ? "'" : "";
  if (!NeedsQuotes(text)) {
    out += lead;
    out += text;
    return;
  }
  out += '"';
  out += lead;
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string CsvReport(const std::vector<ReportRow>& rows) {
  std::string csv;
  for (const Column& column : kColumns) {
    if (!csv.empty()) csv += ',';
    csv += column.csvName;
  }
  csv += '\n';
  std::size_t size = csv.size();
  for (const ReportRow& row : rows) size += kRecordBytes + row.file.size() + row.creature.size();
  csv.reserve(size);
  std::string cell;  // one buffer for every text cell, which is quoted as a whole
  for (const ReportRow& row : rows) {
    for (std::size_t i = 0; i < kColumnCount; ++i) {
      if (i > 0) csv += ',';
      const Column& column = kColumns[i];
      // The numbers are no fields: a stored value of -1 stays a number.
      if (column.kind == CellKind::kNumber) {
        column.cell(csv, row);
        continue;
      }
      cell.clear();
      column.cell(cell, row);
      AppendField(csv, cell);
    }
    csv += '\n';
  }
  return csv;
}

}  // namespace quilvex::cli
