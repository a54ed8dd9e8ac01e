// --format github: the refusals, the creatures --check finds out of date and
// the warnings as GitHub Actions annotations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/report_rows.h"

namespace quilvex::cli {

// GitHub's escaping of a command's message (%, CR, LF) and of its properties
// (those and ":" and ",").
std::string EscapedData(std::string_view text);
std::string EscapedProperty(std::string_view text);

// The annotations of one row: "::error file=PATH,line=N,title=...::MESSAGE" for a
// refusal, a stop and, with check, a creature out of date; "::warning ..." for
// each warning unless quiet. Their messages are RunnerSafe.
std::vector<std::string> Annotations(const ReportRow& row, bool check, bool quiet);

}  // namespace quilvex::cli
