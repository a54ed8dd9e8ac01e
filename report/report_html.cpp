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
.folder, .note { margin: 0 0 6px; overflow-wrap: anywhere; }
.order { margin: 0 0 6px; }
table { border-collapse: collapse; width: 100%; font-size: 13px; }
th, td { border: 1px solid #cccccc; padding: 2px 6px; text-align: left; vertical-align: top; }
th { background: #f0f0f0; }
td:nth-child(n+2):nth-child(-n+6) { text-align: right; white-space: nowrap;
  font-variant-numeric: tabular-nums; }
td b { overflow-wrap: anywhere; }
td small { display: block; color: #555555; font-size: 12px; overflow-wrap: anywhere; }
th:first-child { width: 32%; }
.ref { display: inline-block; min-width: 1.2em; padding: 0 2px; margin-right: 4px; border-radius: 3px;
       background: #8a1c14; color: #ffffff; font-weight: bold; text-align: center; }
summary { cursor: pointer; }
summary small { margin-left: 1.1em; }
td pre { margin: 4px 0 2px; font-size: 12px; white-space: pre-wrap; min-width: 36em; }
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
constexpr std::size_t kBreakdownLineBytes = 72;  // a bonus's line is the longest

// The rows, in the table's order, that open their breakdown: a breakdown
// takes more of the page than the rest of its row and its marks, and ten
// thousand of them make a page too heavy to open; --explain tells every one.
constexpr std::size_t kBreakdownsShown = 1000;

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

fs::path PathOf(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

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
  html.append(text,
              std::to_chars(text, text + sizeof text, factor, std::chars_format::fixed, 1).ptr);
  html += "\u00d7";
}

// Where the page shows a row's file: from the batch's common folder, with its
// whole path on hover.
struct Files {
  fs::path folder;
  std::string prefix;  // the folder's text and a separator, as most paths begin
};

Files FilesOf(const std::vector<ReportRow>& rows) {
  // The folder of each distinct parent once: most rows share a few folders,
  // and parsing ten thousand paths costs more than the page.
  std::vector<std::string_view> parents;
  std::vector<fs::path> paths;
  for (const ReportRow& row : rows) {
    const std::string_view file = row.file;
    const std::string_view parent = file.substr(0, file.find_last_of(kSeparators) + 1);
    if (!parents.empty() && parents.back() == parent) continue;
    if (std::find(parents.begin(), parents.end(), parent) != parents.end()) continue;
    parents.push_back(parent);
    paths.push_back(PathOf(row.file));
  }
  Files files{CommonFolder(paths), {}};
  if (!files.folder.empty()) {
    files.prefix = TextOf(files.folder);
    if (files.prefix.find_last_of(kSeparators) + 1 != files.prefix.size()) {
      files.prefix += static_cast<char>(fs::path::preferred_separator);
    }
  }
  return files;
}

// The row's file from the common folder: most paths begin with its text.
std::string ShownFile(const std::string& file, const Files& files) {
  if (files.folder.empty()) return file;
  if (file.starts_with(files.prefix)) return file.substr(files.prefix.size());
  return TextOf(PathFrom(files.folder, PathOf(file)));
}

void Row(std::string& html, const ReportRow& row, std::size_t fileIndex, std::size_t farNumber,
         const Files& files, bool withBreakdown) {
  html += "<tr data-file=\"";
  AppendNumber(html, static_cast<std::int64_t>(fileIndex));
  html += IsFar(row)       ? "\" class=\"far\"><td>"
          : IsOutlier(row) ? "\" class=\"flagged\"><td>"
                           : "\"><td>";
  const bool why = withBreakdown && row.breakdown != nullptr;
  if (why) html += "<details><summary>";
  if (farNumber != 0) {
    html += "<span class=\"ref\">";
    AppendNumber(html, static_cast<std::int64_t>(farNumber));
    html += "</span>";
  }
  html += "<b>";
  AppendHtmlEscaped(html, row.key);
  html += "</b><small";
  const std::string shown = ShownFile(row.file, files);
  if (shown != row.file) {
    html += " title=\"";
    AppendHtmlEscaped(html, row.file);
    html += "\"";
  }
  html += ">";
  AppendHtmlEscaped(html, shown);
  html += ", line&nbsp;";
  AppendNumber(html, static_cast<std::int64_t>(row.line));
  html += "</small>";
  if (why) {
    // Only the abilities' names come from the file; the rest needs no escaping.
    html += "</summary><pre>";
    AppendBreakdownText(html, *row.breakdown, AppendHtmlEscaped);
    html += "</pre></details>";
  }
  html += "</td><td>";
  AppendNumber(html, row.level);
  html += "</td><td>";
  AppendPair(html, row.fightValue, row.fightValueComputed);
  html += "</td><td>";
  AppendPair(html, row.aiValue, row.aiValueComputed);
  html += "</td><td>";
  AppendRatio(html, row);
  html += "</td><td>";
  AppendFactor(html, row);
  html += "</td><td>";
  html += StatusText(row.status);
  html += "</td><td>";
  AppendHtmlNotes(html, row);
  html += "</td></tr>\n";
}

// The character reference of a character the page must not hold as it is, or
// nothing for one it may.
constexpr const char* Reference(char c) {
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

// Which bytes have a reference, looked up at once: a page of ten thousand
// breakdowns escapes megabytes.
struct Escapes {
  bool of[256] = {};
  constexpr Escapes() {
    for (int c = 0; c < 256; ++c) of[c] = Reference(static_cast<char>(c)) != nullptr;
  }
};
constexpr Escapes kEscapes;

}  // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  std::size_t plain = 0;  // the plain run is appended whole, not a character at a time
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!kEscapes.of[static_cast<unsigned char>(text[i])]) continue;
    out.append(text, plain, i - plain);
    out += Reference(text[i]);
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
  std::size_t breakdowns = 0;
  for (const ReportRow& row : rows) {
    size += kRowBytes + kMarkBytes + 2 * row.file.size() + 3 * row.key.size();
    if (row.breakdown == nullptr) continue;
    if (++breakdowns > kBreakdownsShown) continue;
    if (const Breakdown* b = row.breakdown.get()) {
      size +=
          kBreakdownLineBytes * (b->figures.size() + b->damageSteps.size() + b->reductions.size() +
                                 b->bonuses.size() + b->unrated.size() + 3);
    }
  }
  std::string html;
  html.reserve(size);
  const std::vector<std::size_t> order = TableOrder(rows);
  const std::vector<std::size_t> farNumbers = FarNumbers(rows, order);
  const Files files = FilesOf(rows);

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
  if (breakdowns > kBreakdownsShown) {
    html += "<p class=\"note\">The ";
    AppendNumber(html, static_cast<std::int64_t>(kBreakdownsShown));
    html +=
        " creatures farthest off open the breakdown of their values; --explain prints every "
        "creature's.</p>\n";
  }
  html +=
      "<p class=\"order\" hidden><button type=\"button\" id=\"order\">Show in the files' "
      "order</button></p>\n<table>\n<thead><tr><th>creature</th><th>level</th>"
      "<th>fightValue stored / computed</th><th>aiValue stored / computed</th><th>ratio</th>"
      "<th>off by</th><th>status</th><th>notes</th></tr></thead>\n<tbody id=\"rows\">\n";
  std::size_t shown = 0;
  for (const std::size_t i : order) {
    const bool withBreakdown = rows[i].breakdown != nullptr && shown < kBreakdownsShown;
    if (withBreakdown) ++shown;
    Row(html, rows[i], i, farNumbers[i], files, withBreakdown);
  }
  html += "</tbody>\n</table>\n<script>";
  html += kOrderScript;
  html += "</script>\n</body>\n</html>\n";
  return html;
}

}  // namespace quilvex::cli
