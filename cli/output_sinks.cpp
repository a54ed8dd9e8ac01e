/*
 * Turns the options into the outputs of a batch: Sinks builds a list of OutputSink values, and
 * main calls their file function, where there is one, as each file's run ends, then the end
 * function of each after the batch. Only the lines for a person go out file by file; annotations,
 * the report file and the step summary wait for the full set of rows. The sinks hold references to
 * the ReportOutput values and the options, which must therefore outlive them. A false from end
 * makes main exit with kStopped.
 */
#include "cli/output_sinks.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "cli/github_format.h"
#include "cli/step_summary.h"
#include "engine/batch.h"
#include "engine/explain_lines.h"
#include "engine/mod_files.h"

namespace quilvex::cli {
namespace {

// The lines of one file's run on stdout and stderr, as a person reads them.
void TellFile(ReportOutput& out, ReportOutput& err, const Options& options, const FileRows& file) {
  const RunResult& result = file.result;
  // A file with nothing to compute is told on stdout, as one that was not named.
  const bool nothingToCompute =
      result.refusal && result.refusal->kind == RefusalKind::kNothingToCompute;
  // This stands before the test of quiet, so --quiet never hides a real refusal, only a file with
  // nothing to compute.
  if (result.refusal && !nothingToCompute) {
    WriteLine(err, kRefusedPrefix + ShownPath(file.path));
    WriteLine(err, result.refusal->reason);
    return;
  }
  if (options.quiet) return;
  if (nothingToCompute && !result.refusal->patched.empty()) {
    WriteLine(out, ShownPath(file.path) + ": nothing to compute (patches " +
                       result.refusal->patched + ")");
    return;
  }
  const bool onlyChanged = options.mode == Mode::kCheck;
  if (!options.explain) {
    std::vector<std::string> lines = FormatRunLines(file.path, result, onlyChanged);
    // The marks rest on file.rows, to which main has applied the tolerance before it calls the
    // sink.
    if (options.tolerance) MarkWithinTolerance(lines, file.rows, *options.tolerance);
    for (const std::string& line : lines) WriteLine(out, line);
    return;
  }
  // A file's breakdowns go out in one write: a flush for each of their many
  // lines would cost more than making them. (The notice of a tolerance stands
  // on the plain lines only.)
  std::string lines;
  for (const std::string& line : FormatExplainedRunLines(file.path, result, onlyChanged)) {
    // WriteLine adds the last break itself, so breaks go only between lines.
    if (!lines.empty()) lines += '\n';
    lines += line;
  }
  if (!lines.empty()) WriteLine(out, lines);
}

}  // namespace

OutputSink LinesSink(ReportOutput& out, ReportOutput& err, const Options& options) {
  return {[&out, &err, &options](const FileRows& file) { TellFile(out, err, options, file); },
          [&out, &options](const BatchRows& batch) {
            if (options.quiet) return true;
            for (const ModWarning& warning : batch.warnings) {
              const ReportRow& row = batch.rows[warning.row];
              WriteLine(out, row.file + ": " + row.creature + ": warning: " + warning.text);
            }
            // A failed write to stdout is not reported here: it stays in out.error, which main
            // reads after the sinks have run.
            return true;
          }};
}

OutputSink GithubSink(ReportOutput& out, const Options& options) {
  return {nullptr, [&out, &options](const BatchRows& batch) {
            for (const std::string& line :
                 OrderedAnnotations(batch.rows, options.mode == Mode::kCheck, options.quiet)) {
              WriteCommand(out, line);
            }
            return true;
          }};
}

OutputSink ReportFileSink(const std::filesystem::path& path, ReportFormat format,
                          ReportOutput& err) {
  return {nullptr, [path, format, &err](const BatchRows& batch) {
            // The exception ends here as a false, so the sinks that follow still get their turn.
            try {
              WriteReport(path, format, batch.rows);
              return true;
            } catch (const std::exception& error) {
              WriteLine(err, error.what());
              return false;
            }
          }};
}

OutputSink StepSummarySink(const std::filesystem::path& path, ReportOutput& err) {
  // The path is captured by copy because Sinks passes a temporary that is gone before end runs.
  return {nullptr, [path, &err](const BatchRows& batch) {
            const auto why =
                AppendToStepSummary(path, "\n" + Report(ReportFormat::kMarkdown, batch.rows));
            if (why) WriteLine(err, *why);
            return !why;
          }};
}

std::vector<OutputSink> Sinks(const Options& options, ReportOutput& out, ReportOutput& err) {
  std::vector<OutputSink> sinks = {LinesSink(out, err, options)};
  const bool github = options.format == OutputFormat::kGithub;
  if (github) sinks.push_back(GithubSink(out, options));
  if (options.report) {
    sinks.push_back(ReportFileSink(*options.report, *FormatOfReport(*options.report), err));
  }
  const char* summary = github ? std::getenv("GITHUB_STEP_SUMMARY") : nullptr;
  if (summary != nullptr && *summary != '\0') {
    const std::string name(summary);
    // The name is taken as UTF-8 by way of u8string; on Windows a path made from plain char would
    // be read in the system's code page.
    sinks.push_back(
        StepSummarySink(std::filesystem::path(std::u8string(name.begin(), name.end())), err));
  }
  return sinks;
}

}  // namespace quilvex::cli
