// The breakdown told as plain lines under a creature's report line, for
// `--explain`; the layout is described in docs/explain.md and kept stable.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/change_report.h"

namespace quilvex {

// Returns the breakdown of report as lines, each opened by two spaces: the
// figures, the working damage and the reductions, the values before the
// bonuses, each bonus row, the speed bonus, the abilities not rated and what
// became of each value line. Without a breakdown (a creature left alone),
// only the value lines.
std::vector<std::string> ExplainLines(const ChangeReport& report);

// The breakdown's own lines of ExplainLines, without the value lines: what a
// report that shows the values beside them tells.
std::vector<std::string> BreakdownLines(const Breakdown& breakdown);

// Appends a text to out as a format needs it (escaped for a page, say).
using TextAppender = void (*)(std::string& out, std::string_view text);

// BreakdownLines's lines appended to out, each ended by '\n'; the texts the
// file holds (the abilities' names) through appendFileText, or as they are
// when it is null.
void AppendBreakdownText(std::string& out, const Breakdown& breakdown,
                         TextAppender appendFileText = nullptr);

// FormatRunLines's lines, each creature's followed by its ExplainLines.
std::vector<std::string> FormatExplainedRunLines(const std::filesystem::path& path,
                                                 const RunResult& result, bool onlyChanged = false);

}  // namespace quilvex
