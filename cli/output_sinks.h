// The CLI's outputs, each a sink that the batch's rows are handed to: the
// lines for a person, GitHub's annotations, the report file and the step
// summary. main only picks the sinks the options ask for.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "cli/cli_options.h"
#include "cli/report_output.h"
#include "engine/change_report.h"
#include "report/mod_checks.h"
#include "report/report_file.h"
#include "report/report_rows.h"

namespace quilvex::cli {

// One file's run and its rows (with the tolerance applied), as it ends.
struct FileRows {
  const std::filesystem::path& path;
  const RunResult& result;
  const std::vector<ReportRow>& rows;
};

// Every row of the batch once it is over, with the mod's warnings added.
struct BatchRows {
  const std::vector<ReportRow>& rows;
  const std::vector<ModWarning>& warnings;
};

struct OutputSink {
  std::function<void(const FileRows&)> file;  // none for a sink that waits for the end
  // Returns whether the output was written whole; says why not on its own.
  std::function<bool(const BatchRows&)> end;
};

// Each file's lines on stdout (a refusal on err), then the mod's warnings.
OutputSink LinesSink(ReportOutput& out, ReportOutput& err, const Options& options);

// The annotations of --format github, the worst first.
OutputSink GithubSink(ReportOutput& out, const Options& options);

// The report file of --report in its format; a failure is told on err.
OutputSink ReportFileSink(const std::filesystem::path& path, ReportFormat format,
                          ReportOutput& err);

// The Markdown report appended to the step summary file at path.
OutputSink StepSummarySink(const std::filesystem::path& path, ReportOutput& err);

// The sinks options ask for, in the order their outputs are written.
std::vector<OutputSink> Sinks(const Options& options, ReportOutput& out, ReportOutput& err);

}  // namespace quilvex::cli
