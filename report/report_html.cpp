#include <cstdint>
#include <string>
#include <string_view>

#include "report/report_formats.h"

namespace quilvex::cli {
namespace {

// Everything the page needs stands in it: it opens from a CI artifact with no
// network, so no font, script or picture comes from elsewhere.
constexpr const char* kStyle = R"(
body { font-family: system-ui, "Segoe UI", "DejaVu Sans", sans-serif; color: #222222;
       margin: 20px auto; max-width: 1240px; padding: 0 12px; }
h1 { font-size: 22px; margin: 0 0 6px; }
.summary { margin: 0 0 12px; }
figure { margin: 0 0 16px; }
figure svg { width: 100%; height: auto; font-size: 13px; }
table { border-collapse: collapse; width: 100%; font-size: 13px; }
th, td { border: 1px solid #cccccc; padding: 2px 6px; text-align: left; vertical-align: top; }
th { background: #f0f0f0; }
td:nth-child(2), td:nth-child(n+4):nth-child(-n+9) { text-align: right;
  font-variant-numeric: tabular-nums; }
td:first-child { word-break: break-all; }
tr.outlier { background: #fdecea; }
.flag { color: #8a1c14; font-weight: bold; }
@media print {
  body { margin: 0; max-width: none; font-size: 10pt; }
  table { font-size: 8pt; }
  thead { display: table-header-group; }
  tr, figure { break-inside: avoid; }
}
)";

// What a table row takes beyond its file, creature and notes, and what the
// plot's marks take, for the reserve.
constexpr std::size_t kRowBytes = 160;
constexpr std::size_t kMarkBytes = 256;

void AppendHtmlNotes(std::string& html, const ReportRow& row) {
  // A separator only once something stands before it, as in the other formats.
  const std::size_t start = html.size();
  for (const std::string& note : row.notes) {
    if (html.size() != start) html += "; ";
    AppendHtmlEscaped(html, note);
  }
  for (const Flag flag : row.flags) {
    if (html.size() != start) html += "; ";
    html += "<span class=\"flag\">";
    AppendHtmlEscaped(html, FlagText(flag));
    html += "</span>";
  }
}

void Row(std::string& html, const ReportRow& row) {
  html += IsOutlier(row) ? "<tr class=\"outlier\"><td>" : "<tr><td>";
  AppendHtmlEscaped(html, row.file);
  html += "</td><td>";
  AppendNumber(html, static_cast<std::int64_t>(row.line));
  html += "</td><td>";
  AppendHtmlEscaped(html, row.creature);
  AppendNumbers(html, row, "</td><td>");
  html += "</td><td>";
  AppendRatio(html, row);
  html += "</td><td>";
  html += StatusText(row.status);
  html += "</td><td>";
  AppendHtmlNotes(html, row);
  html += "</td></tr>\n";
}

// The character reference of a character the page must not hold as it is, or
// nothing for one it may.
const char* Reference(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return nullptr;
  }
}

}  // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  std::size_t plain = 0;  // the plain run is appended whole, not a character at a time
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* reference = Reference(text[i]);
    if (reference == nullptr) continue;
    out.append(text, plain, i - plain);
    out += reference;
    plain = i + 1;
  }
  out.append(text, plain);
}

std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  AppendHtmlEscaped(escaped, text);
  return escaped;
}

std::string HtmlReport(const std::vector<ReportRow>& rows) {
  std::size_t size = 4096;
  for (const ReportRow& row : rows) {
    size += kRowBytes + kMarkBytes + row.file.size() + 2 * row.creature.size();
  }
  std::string html;
  html.reserve(size);
  html +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Creature values</title>\n<style>";
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<h1>Creature values</h1>\n<p class=\"summary\">";
  AppendHtmlEscaped(html, SummaryText(rows));
  html += "</p>\n<figure>";
  AppendSvgPlot(html, rows);
  html +=
      "</figure>\n<table>\n<thead><tr><th>file</th><th>line</th><th>creature</th>"
      "<th>level</th><th>fightValue</th><th>computed</th><th>aiValue</th><th>computed</th>"
      "<th>ratio</th><th>status</th><th>notes</th></tr></thead>\n<tbody>\n";
  for (const ReportRow& row : rows) Row(html, row);
  html += "</tbody>\n</table>\n</body>\n</html>\n";
  return html;
}

}  // namespace quilvex::cli
