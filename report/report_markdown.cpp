#include <array>
#include <string>
#include <string_view>

#include "report/report_columns.h"
#include "report/report_formats.h"

namespace quilvex::cli {
namespace {

// The table's columns, in its order.
constexpr ColumnId kMarkdownColumns[] = {
    ColumnId::kFile,       ColumnId::kLine,    ColumnId::kCreature,           ColumnId::kLevel,
    ColumnId::kFightValue, ColumnId::kFightValueComputed, ColumnId::kAiValue,
    ColumnId::kAiValueComputed, ColumnId::kRatio, ColumnId::kStatus, ColumnId::kNotes};

// What a table row takes beyond its file, creature and notes, for the reserve.
constexpr std::size_t kRowBytes = 64;

// Markdown takes a backslash before any ASCII punctuation as that character
// itself, so names and notes cannot open emphasis, a link or a new cell.
constexpr std::array<bool, 256> kEscapedCharacters = [] {
  std::array<bool, 256> escaped{};
  for (const char c : std::string_view("\\`*_[]<>|#~&!")) {
    escaped[static_cast<unsigned char>(c)] = true;
  }
  return escaped;
}();

// Appends the plain runs whole and a character at a time only where one is
// escaped or a line break becomes a space.
void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool lineBreak = c == '\r' || c == '\n';
    if (!lineBreak && !kEscapedCharacters[static_cast<unsigned char>(c)]) continue;
    out.append(text, plain, i - plain);
    if (lineBreak) {
      out += ' ';
    } else {
      out += '\\';
      out += c;
    }
    plain = i + 1;
  }
  out.append(text, plain);
}

}  // namespace

std::string MarkdownReport(const std::vector<ReportRow>& rows) {
  std::string md = "**Creature values:** ";
  std::size_t size = 256;
  for (const ReportRow& row : rows) size += kRowBytes + row.file.size() + row.creature.size();
  md.reserve(size);
  AppendEscaped(md, SummaryText(rows));
  md += "\n\n|";
  for (const ColumnId id : kMarkdownColumns) {
    md += ' ';
    md += ColumnOf(id).title;
    md += " |";
  }
  md += "\n|";
  for (const ColumnId id : kMarkdownColumns) {
    md += ColumnOf(id).align == Align::kRight ? "--:|" : "---|";
  }
  md += '\n';
  std::string cell;  // one buffer for every text cell, which is escaped as a whole
  for (const ReportRow& row : rows) {
    const bool far = !row.flags.empty() && row.flags.front() == Flag::kFarFromFigures;
    md += '|';
    for (const ColumnId id : kMarkdownColumns) {
      const Column& column = ColumnOf(id);
      md += ' ';
      const bool bold = far && id == ColumnId::kRatio;
      if (bold) md += "**";
      if (column.kind == CellKind::kNumber) {
        column.cell(md, row);
      } else {
        cell.clear();
        column.cell(cell, row);
        AppendEscaped(md, cell);
      }
      if (bold) md += "**";
      md += " |";
    }
    md += '\n';
  }
  return md;
}

}  // namespace quilvex::cli
