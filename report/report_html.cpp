#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common_folder.h"
#include "engine/explain_lines.h"
#include "report/report_formats.h"
#include "report/report_order.h"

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
figcaption, .nothing { margin: 4px 0 12px; }
.nothing { font-weight: bold; }
.folder { margin: 0 0 6px; overflow-wrap: anywhere; }
.order { margin: 0 0 6px; }
table { border-collapse: collapse; width: 100%; font-size: 13px; }
th, td { border: 1px solid #cccccc; padding: 2px 6px; text-align: left; vertical-align: top; }
th { background: #f0f0f0; }
td.n { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
.key { font-weight: bold; overflow-wrap: anywhere; }
.file { display: block; color: #555555; font-size: 12px; overflow-wrap: anywhere; }
.line { white-space: nowrap; }
th:first-child { width: 32%; }
.ref { display: inline-block; min-width: 1.2em; padding: 0 2px; margin-right: 4px; border-radius: 3px;
       background: #8a1c14; color: #ffffff; font-weight: bold; text-align: center; }
summary { cursor: pointer; }
summary .file { margin-left: 1.1em; }
.why { margin: 4px 0 2px; font-size: 12px; white-space: pre-wrap; min-width: 36em; }
tr.far { background: #fdecea; }
tr.flagged { background: #fff6e0; }
.flag { color: #8a1c14; font-weight: bold; }
@media print {
  body { margin: 0; max-width: none; font-size: 10pt; }
  table { font-size: 8pt; }
  thead { display: table-header-group; }
  tr, figure { break-inside: avoid; }
  .order { display: none; }
}
)";

// The table's order one click from the file order and back; without the
// script the button stays hidden and the table reads as it is.
constexpr const char* kOrderScript = R"(
(function () {
  var button = document.getElementById("order");
  var body = document.getElementById("rows");
  var farFirst = Array.prototype.slice.call(body.rows);
  var fileOrder = farFirst.slice().sort(function (a, b) {
    return a.getAttribute("data-file") - b.getAttribute("data-file");
  });
  var byFile = false;
  button.parentNode.hidden = false;
  button.onclick = function () {
    byFile = !byFile;
    (byFile ? fileOrder : farFirst).forEach(function (row) { body.appendChild(row); });
    button.textContent = byFile ? "Show the farthest off first" : "Show in the files' order";
  };
})();
)";

// What a table row takes beyond its file, creature and notes, and what the
// plot's marks take, for the reserve.
constexpr std::size_t kRowBytes = 320;
constexpr std::size_t kMarkBytes = 256;

namespace fs = std::filesystem;

fs::path PathOf(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string TextOf(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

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

// "300 / 522", with a dash for a value the file does not hold.
void AppendPair(std::string& html, const std::optional<std::int32_t>& stored,
                const std::optional<std::int32_t>& computed) {
  if (!stored && !computed) return;
  if (stored) {
    AppendNumber(html, stored);
  } else {
    html += "\u2013";
  }
  html += " / ";
  if (computed) {
    AppendNumber(html, computed);
  } else {
    html += "\u2013";
  }
}

// How far off, to a tenth: "30.0×"; nothing for a row without values.
void AppendFactor(std::string& html, const ReportRow& row) {
  if (!row.aiValueComputed && !row.fightValueComputed) return;
  const double factor = Factor(row);
  if (std::isinf(factor)) {
    html += "\u221e";
    return;
  }
  char text[32];
  html.append(text, std::to_chars(text, text + sizeof text, factor, std::chars_format::fixed, 1).ptr);
  html += "\u00d7";
}

// Where the page shows a row's file: from the batch's common folder, with its
// whole path on hover.
struct Files {
  fs::path folder;
};

void Row(std::string& html, const ReportRow& row, std::size_t fileIndex, std::size_t farNumber,
         const Files& files) {
  html += "<tr data-file=\"";
  AppendNumber(html, static_cast<std::int64_t>(fileIndex));
  html += IsFar(row) ? "\" class=\"far\">" : IsOutlier(row) ? "\" class=\"flagged\">" : "\">";
  html += "<td>";
  const bool why = row.breakdown != nullptr;
  html += why ? "<details><summary>" : "<div>";
  if (farNumber != 0) {
    html += "<span class=\"ref\">";
    AppendNumber(html, static_cast<std::int64_t>(farNumber));
    html += "</span>";
  }
  html += "<span class=\"key\">";
  AppendHtmlEscaped(html, row.key);
  html += "</span><span class=\"file\" title=\"";
  AppendHtmlEscaped(html, row.file);
  html += "\">";
  AppendHtmlEscaped(html, files.folder.empty() ? row.file
                                               : TextOf(PathFrom(files.folder, PathOf(row.file))));
  html += ", <span class=\"line\">line ";
  AppendNumber(html, static_cast<std::int64_t>(row.line));
  html += "</span></span>";
  if (why) {
    html += "</summary><pre class=\"why\">";
    for (const std::string& line : BreakdownLines(*row.breakdown)) {
      AppendHtmlEscaped(html, line);
      html += '\n';
    }
    html += "</pre></details>";
  } else {
    html += "</div>";
  }
  html += "</td><td class=\"n\">";
  AppendNumber(html, row.level);
  html += "</td><td class=\"n\">";
  AppendPair(html, row.fightValue, row.fightValueComputed);
  html += "</td><td class=\"n\">";
  AppendPair(html, row.aiValue, row.aiValueComputed);
  html += "</td><td class=\"n\">";
  AppendRatio(html, row);
  html += "</td><td class=\"n\">";
  AppendFactor(html, row);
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
  std::size_t size = 8192;
  for (const ReportRow& row : rows) {
    size += kRowBytes + kMarkBytes + 2 * row.file.size() + 3 * row.key.size();
  }
  std::string html;
  html.reserve(size);
  const std::vector<std::size_t> order = TableOrder(rows);
  const std::vector<std::size_t> farNumbers = FarNumbers(rows, order);
  std::vector<fs::path> paths;
  paths.reserve(rows.size());
  for (const ReportRow& row : rows) paths.push_back(PathOf(row.file));
  const Files files{CommonFolder(paths)};

  html +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Creature values</title>\n<style>";
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<h1>Creature values</h1>\n<p class=\"summary\">";
  AppendHtmlEscaped(html, SummaryText(rows));
  html += "</p>\n";
  const std::string unplotted = UnplottedText(rows);
  if (std::any_of(rows.begin(), rows.end(), IsPlotted)) {
    html += "<figure>";
    AppendSvgPlot(html, rows, farNumbers);
    if (!unplotted.empty()) {
      html += "<figcaption>";
      AppendHtmlEscaped(html, unplotted);
      html += "</figcaption>";
    }
    html += "</figure>\n";
  } else {
    html += "<p class=\"nothing\">";
    AppendHtmlEscaped(html, unplotted);
    html += "</p>\n";
  }
  if (!files.folder.empty()) {
    html += "<p class=\"folder\">Files in ";
    AppendHtmlEscaped(html, TextOf(files.folder));
    html += "</p>\n";
  }
  html +=
      "<p class=\"order\" hidden><button type=\"button\" id=\"order\">Show in the files' "
      "order</button></p>\n<table>\n<thead><tr><th>creature</th><th>level</th>"
      "<th>fightValue stored / computed</th><th>aiValue stored / computed</th><th>ratio</th>"
      "<th>off by</th><th>status</th><th>notes</th></tr></thead>\n<tbody id=\"rows\">\n";
  for (const std::size_t i : order) Row(html, rows[i], i, farNumbers[i], files);
  html += "</tbody>\n</table>\n<script>";
  html += kOrderScript;
  html += "</script>\n</body>\n</html>\n";
  return html;
}

}  // namespace quilvex::cli
