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
// refusal, a stop and, with check, a creature out of date (titled "Far from its
// figures (N.N times)" when a value is over three times off, else "Out of
// date"); with check, "::notice ..." for a creature within tolerance, and
// "::warning ..." for each warning, both unless quiet. Their messages are
// RunnerSafe.
std::vector<std::string> Annotations(const ReportRow& row, bool check, bool quiet);

// The annotations of all rows, the worst first: errors, then warnings, then
// notices; among the errors refusals and stops, then the creatures far from
// their figures, then the others; each by how far off its creature is, the
// largest factor first, else in the rows' order. Of a kind that has more than
// ten, nine are written and a tenth line says how many more there are.
std::vector<std::string> OrderedAnnotations(const std::vector<ReportRow>& rows, bool check,
                                            bool quiet);

}  // namespace quilvex::cli
