/*
 * Picks a report's format from its path, renders the rows in it and writes the result.
 * EntryThatIsReport has to be asked before WriteReport, since afterwards the creature file is
 * already replaced.
 */
#include "report/report_file.h"

#include <cctype>
#include <string>

#include "report/report_formats.h"
#include "files/text_file.h"

namespace quilvex::cli {

std::optional<ReportFormat> FormatOfReport(const std::filesystem::path& path) {
  const std::u8string extension = path.extension().u8string();
  std::string lower;
  for (const char8_t c : extension) {
    // tolower is undefined for a negative char, hence the unsigned char. "Mod.CSV" gives ".csv",
    // while "mod.csv.gz" gives ".gz" and so no format.
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (lower == ".csv") return ReportFormat::kCsv;
  if (lower == ".md") return ReportFormat::kMarkdown;
  if (lower == ".html") return ReportFormat::kHtml;
  if (lower == ".json") return ReportFormat::kJson;
  return std::nullopt;
}

std::string Report(ReportFormat format, const std::vector<ReportRow>& rows) {
  switch (format) {
    case ReportFormat::kCsv:
      return CsvReport(rows);
    case ReportFormat::kMarkdown:
      return MarkdownReport(rows);
    case ReportFormat::kHtml:
      return HtmlReport(rows);
    case ReportFormat::kJson:
      return JsonReport(rows);
  }
  return {};
}

void WriteReport(const std::filesystem::path& path, ReportFormat format,
                 const std::vector<ReportRow>& rows) {
  // The whole text is built before the file is touched, so a failure while rendering leaves the
  // old one alone.
  WriteWholeFile(path, Report(format, rows));
}

const BatchEntry* EntryThatIsReport(const std::filesystem::path& report,
                                    const std::vector<BatchEntry>& entries) {
  // Given a code, the calls below report errors without throwing; an entry that cannot be compared
  // counts as no match.
  std::error_code code;
  // A report not there yet is no file of the batch: a creature file named like
  // it does not exist either, and is refused at its turn.
  if (!std::filesystem::exists(report, code)) return nullptr;
  for (const BatchEntry& entry : entries) {
    if (std::filesystem::equivalent(report, entry.path, code)) return &entry;
  }
  return nullptr;
}

}  // namespace quilvex::cli
