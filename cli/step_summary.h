// The job's step summary of --format github: the Markdown report appended to
// the file GITHUB_STEP_SUMMARY names, whole or not at all, and cut to fit
// GitHub's limit, over which it drops the whole summary.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "report/report_formats.h"

namespace quilvex::cli {

// A step's summary must stay under this many bytes, as the Markdown report does.
inline constexpr std::uintmax_t kStepSummaryLimit = kMarkdownMost;

// text, or as many of its first lines as fit after `already` bytes of summary
// followed by a line that says how many were left out; empty when not even
// that line fits.
std::string FittedSummary(std::string_view text, std::uintmax_t already);

// Appends text, fitted, to the summary file at path; returns why it could not,
// or nothing. Only a regular file (or none yet) is written: a FIFO would block
// the step for ever. A failed write takes back what it appended.
std::optional<std::string> AppendToStepSummary(const std::filesystem::path& path,
                                               std::string_view text);

}  // namespace quilvex::cli
