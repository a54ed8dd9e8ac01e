/*
 * Builds the HTML report as one string: a style sheet, a summary line, the plot from SvgPlot and a
 * table with a row for each ReportRow. Text from the rows passes through HtmlEscaped before it
 * joins the markup, and Cell and Row then add it as it is. The plot uses the same HtmlEscaped for
 * its labels and hover texts.
 */
#include <string>

#include "cli/report_formats.h"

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

// Takes finished HTML, so the caller must have escaped any text in it; escaping here would show
// the spans that Notes makes as plain text.
void Cell(std::string& out, const std::string& html) {
  out += "<td>";
  out += html;
  out += "</td>";
}

std::string Notes(const ReportRow& row) {
  std::string html;
  for (const std::string& note : row.notes) html += (html.empty() ? "" : "; ") + HtmlEscaped(note);
  for (const Flag flag : row.flags) {
    // The std::string is needed: without it two character pointers would be added, which does not
    // compile.
    html += (html.empty() ? "" : "; ") + std::string("<span class=\"flag\">") +
            HtmlEscaped(FlagText(flag)) + "</span>";
  }
  return html;
}

void Row(std::string& html, const ReportRow& row) {
  html += IsOutlier(row) ? "<tr class=\"outlier\">" : "<tr>";
  // The order must match the header cells in HtmlReport and the column numbers in kStyle, which
  // align column 2 (line) and columns 4 to 9 (level to ratio) to the right. A ratio that RatioText
  // does not give leaves its cell empty, so later cells keep their places.
  for (const std::string& cell :
       {HtmlEscaped(row.file), std::to_string(row.line), HtmlEscaped(row.creature),
        NumberText(row.level), NumberText(row.fightValue), NumberText(row.fightValueComputed),
        NumberText(row.aiValue), NumberText(row.aiValueComputed), RatioText(row).value_or(""),
        std::string(StatusText(row.status)), Notes(row)}) {
    Cell(html, cell);
  }
  html += "</tr>\n";
}

}  // namespace

// Works on one character at a time, so the ampersand of an entity it has just written is not
// escaped again. Both kinds of quote are replaced too, which lets the result stand inside an
// attribute. Bytes of multi-byte UTF-8 characters match no case and pass unchanged.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string HtmlReport(const std::vector<ReportRow>& rows) {
  std::string html;
  // An estimate of 600 bytes a row, 600,000 for 1,000 rows; a longer page only makes the string
  // grow.
  html.reserve(rows.size() * 600);
  html +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Creature values</title>\n<style>";
  html += kStyle;
  // The plot is markup already and goes in as it is, while the summary is text and is escaped.
  html += "</style>\n</head>\n<body>\n<h1>Creature values</h1>\n<p class=\"summary\">" +
          HtmlEscaped(SummaryText(rows)) + "</p>\n<figure>" + SvgPlot(rows) +
          "</figure>\n<table>\n<thead><tr><th>file</th><th>line</th><th>creature</th>"
          "<th>level</th><th>fightValue</th><th>computed</th><th>aiValue</th><th>computed</th>"
          "<th>ratio</th><th>status</th><th>notes</th></tr></thead>\n<tbody>\n";
  for (const ReportRow& row : rows) Row(html, row);
  return html + "</tbody>\n</table>\n</body>\n</html>\n";
}

}  // namespace quilvex::cli
