#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_columns.h"
#include "report/report_formats.h"

namespace quilvex::cli {
namespace {

// The table's columns, in its order: what a reader looks for first, the file
// last, where a long path cannot push the values out of sight.
constexpr ColumnId kMarkdownColumns[] = {
    ColumnId::kCreature,        ColumnId::kLevel,   ColumnId::kFightValue,
    ColumnId::kFightValueComputed, ColumnId::kAiValue, ColumnId::kAiValueComputed,
    ColumnId::kRatio,           ColumnId::kStatus,  ColumnId::kNotes,
    ColumnId::kFile};

// A file cell longer than this keeps its end, from a folder on, after "…/".
constexpr std::size_t kFileMost = 48;

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// The line that ends a table cut to stay under kMarkdownMost, and the longest
// it can be (a count of 20 digits).
std::string CutLine(std::size_t left) {
  return "\n*" + std::to_string(left) + (left == 1 ? " more row is" : " more rows are") +
         " left out here: the Markdown report stays under 1 MiB, the most GitHub takes of a "
         "step's summary. --report FILE.csv writes them all.*\n";
}
const std::size_t kCutLineMost = CutLine(2).size() + 19;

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

std::size_t CommonFolderLength(const std::vector<ReportRow>& rows) {
  if (rows.empty()) return 0;
  std::string_view common = rows.front().file;
  for (const ReportRow& row : rows) {
    const auto [end, unused] = std::mismatch(common.begin(), common.end(), row.file.begin(),
                                             row.file.end());
    common = common.substr(0, static_cast<std::size_t>(end - common.begin()));
  }
  const std::size_t separator = common.find_last_of(kSeparators);
  return separator == std::string_view::npos ? 0 : separator + 1;
}

// The file as seen from the common folder; one longer than kFileMost keeps its
// last folders that fit and its name whole, after "…/".
void AppendShortFile(std::string& out, std::string_view file, std::size_t common) {
  file.remove_prefix(common);
  std::size_t from = file.size() <= kFileMost ? std::string_view::npos
                                              : file.find_last_of(kSeparators);
  if (from == std::string_view::npos) {
    AppendEscaped(out, file);
    return;
  }
  while (from > 0) {
    const std::size_t before = file.find_last_of(kSeparators, from - 1);
    if (before == std::string_view::npos || file.size() - before - 1 > kFileMost) break;
    from = before;
  }
  out += "\xE2\x80\xA6/";  // …/
  AppendEscaped(out, file.substr(from + 1));
}

std::string MarkdownReport(const std::vector<ReportRow>& rows) {
  std::string md = "**Creature values:** ";
  std::size_t size = 512;
  for (const ReportRow& row : rows) size += kRowBytes + row.file.size() + row.creature.size();
  md.reserve(std::min(size, kMarkdownMost));
  AppendEscaped(md, SummaryText(rows));
  const std::size_t common = CommonFolderLength(rows);
  md += "\n\nfactor: stored aiValue / computed aiValue; far off: over three times either way";
  if (common > 0) {
    md += "; files in ";
    AppendEscaped(md, std::string_view(rows.front().file).substr(0, common));
  }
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
  std::string line;  // one row, added once it is known to fit
  std::string cell;  // one buffer for every text cell, which is escaped as a whole
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const ReportRow& row = rows[r];
    const bool far = !row.flags.empty() && row.flags.front() == Flag::kFarFromFigures;
    line = "|";
    for (const ColumnId id : kMarkdownColumns) {
      const Column& column = ColumnOf(id);
      line += ' ';
      const bool bold = far && (id == ColumnId::kRatio || id == ColumnId::kCreature);
      if (bold) line += "**";
      if (id == ColumnId::kFile) {
        AppendShortFile(line, row.file, common);
        line += ':';
        AppendNumber(line, static_cast<std::int64_t>(row.line));
      } else if (column.kind == CellKind::kNumber) {
        column.cell(line, row);
      } else {
        cell.clear();
        column.cell(cell, row);
        AppendEscaped(line, cell);
      }
      if (far && id == ColumnId::kRatio) line += ", far off";
      if (bold) line += "**";
      line += " |";
    }
    line += '\n';
    if (md.size() + line.size() + kCutLineMost >= kMarkdownMost) {
      md += CutLine(rows.size() - r);
      break;
    }
    md += line;
  }
  return md;
}

}  // namespace quilvex::cli
