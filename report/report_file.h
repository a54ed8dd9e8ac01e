// The report file of --report: its format by its extension, written whole or
// not at all.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/batch.h"
#include "report/report_rows.h"

namespace quilvex::cli {

enum class ReportFormat { kCsv, kMarkdown, kHtml, kJson };

// The format a report file's extension names (.csv, .md, .html, .json, in any case),
// or nothing for another one.
std::optional<ReportFormat> FormatOfReport(const std::filesystem::path& path);

std::string Report(ReportFormat format, const std::vector<ReportRow>& rows);

// Replaces the file at path by the report, or raises FileError and leaves it as
// it was.
void WriteReport(const std::filesystem::path& path, ReportFormat format,
                 const std::vector<ReportRow>& rows);

// The batch's entry that the report file is (by its path, a link or a hard
// link), if any: writing the report would replace that creature file.
const BatchEntry* EntryThatIsReport(const std::filesystem::path& report,
                                    const std::vector<BatchEntry>& entries);

}  // namespace quilvex::cli
