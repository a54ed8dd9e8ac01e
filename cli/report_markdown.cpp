/*
 * Builds the Markdown report: a summary line and a table with one line for each row. The step
 * summary sink appends this text to its file.
 */
#include <string>

#include "cli/report_formats.h"

namespace quilvex::cli {
namespace {

// Markdown takes a backslash before any ASCII punctuation as that character
// itself, so names and notes cannot open emphasis, a link or a new cell.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    // A line break would end the table row, so each becomes a space; a CR LF pair gives two.
    if (c == '\r' || c == '\n') {
      escaped += ' ';
      continue;
    }
    if (std::string_view("\\`*_[]<>|#~&!").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

std::string MarkdownReport(const std::vector<ReportRow>& rows) {
  std::string md = "**Creature values:** " + Escaped(SummaryText(rows)) + "\n\n";
  // The alignment line needs as many cells as the header, 11 here, or GitHub shows no table.
  md +=
      "| file | line | creature | level | fightValue | computed | aiValue | computed | ratio | "
      "status | notes |\n"
      "|---|--:|---|--:|--:|--:|--:|--:|--:|---|---|\n";
  for (const ReportRow& row : rows) {
    const std::string ratio = RatioText(row).value_or("");
    // Only the first flag counts: a row with kFarFromFigures behind another flag keeps its ratio
    // plain.
    const bool far = !row.flags.empty() && row.flags.front() == Flag::kFarFromFigures;
    md += "| " + Escaped(row.file) + " | " + std::to_string(row.line) + " | " +
          Escaped(row.creature) + " | " + NumberText(row.level) + " | " +
          NumberText(row.fightValue) + " | " + NumberText(row.fightValueComputed) + " | " +
          NumberText(row.aiValue) + " | " + NumberText(row.aiValueComputed) + " | " +
          (far ? "**" + ratio + "**" : ratio) + " | " + StatusText(row.status) + " | " +
          Escaped(NotesText(row)) + " |\n";
  }
  return md;
}

}  // namespace quilvex::cli
