// The report of a mod's values in each of its formats, made from the rows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_rows.h"

namespace quilvex::cli {

// RFC 4180 with LF line ends: the header, then a record per row.
std::string CsvReport(const std::vector<ReportRow>& rows);

// Under this many bytes, the Markdown fits a step's summary on GitHub.
inline constexpr std::size_t kMarkdownMost = 1024 * 1024;

// The counts, then a table, to paste into a pull request or a step summary:
// creature, level, the values, factor, status and notes, then the file from
// the rows' common folder, shortened to fit, with its line. A far-off row is
// bold and says so; rows that would take it over kMarkdownMost are left out,
// with a line that says how many.
std::string MarkdownReport(const std::vector<ReportRow>& rows);

// An object with "version" and "creatures": each row's columns by their CSV
// names, what became of its value lines and its breakdown.
std::string JsonReport(const std::vector<ReportRow>& rows);

// One page that needs nothing from elsewhere: the counts, the plot, the table.
std::string HtmlReport(const std::vector<ReportRow>& rows);

// The plot of the page: per level, each creature's computed and stored aiValue
// on a logarithmic axis, levels outside 1-7 in columns of their own at the
// edges; the far-off creatures in red, each named beside its marks where the
// name fits, else by its number of farNumbers (FarNumbers); appended to out,
// as the page takes it.
std::string SvgPlot(const std::vector<ReportRow>& rows);
void AppendSvgPlot(std::string& out, const std::vector<ReportRow>& rows,
                   const std::vector<std::size_t>& farNumbers);

// The sentence under the plot that tells what it leaves out and why ("Not
// plotted: 3 files only change creatures of other mods."), or, where nothing
// is plotted, that there is nothing to plot and why; empty when every row is
// plotted.
std::string UnplottedText(const std::vector<ReportRow>& rows);

// text with &, <, >, " and ' as character references, for the page and its plot.
std::string HtmlEscaped(std::string_view text);
void AppendHtmlEscaped(std::string& out, std::string_view text);

}  // namespace quilvex::cli
