// The CLI's output. The batch must not depend on whoever reads its report: a
// reader that goes away (a pipe into head) or a full disk under stdout never
// stops it, but is remembered so that the exit status can tell.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quilvex::cli {

struct ReportOutput {
  std::FILE* stream;
  int error = 0;  // errno of the first line that could not be written, 0 if none
  bool toRunner = false;  // --format github: no line may read as a runner's command
};

// Makes writing to a pipe whose reader is gone an error instead of the end of
// the process.
void IgnoreBrokenPipes();

// Writes line and a line break, at once; a failure is remembered in out. For
// the runner the line is first made RunnerSafe.
void WriteLine(ReportOutput& out, std::string_view line);

// Writes one of the tool's own runner commands (an annotation) as it is.
void WriteCommand(ReportOutput& out, std::string_view command);

// The message for stderr when out lost lines, naming the stream ("stdout").
std::string LostReportMessage(const ReportOutput& out, std::string_view name);

}  // namespace quilvex::cli
