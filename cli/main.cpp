// quilvex-balancer-cli: the batch of the window, for modders who script their builds.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/batch.h"
#include "engine/change_report.h"
#include "engine/explain_lines.h"
#include "cli/cli_options.h"
#include "cli/cli_main.h"
#include "cli/github_format.h"
#include "cli/report_file.h"
#include "cli/report_output.h"
#include "cli/report_rows.h"
#include "cli/wildcards.h"
#include "engine/file_run.h"
#include "engine/mod_files.h"
#include "text/text_errors.h"

namespace {

using quilvex::cli::Mode;

constexpr int kAllProcessed = 0;
constexpr int kSomeRefused = 1;
// --check shares the refusal's status, so a mod's CI fails on either.
constexpr int kSomeWouldChange = 1;
constexpr int kStopped = 2;

// The batch's entries, in the order of the names: the files of each mod as its
// mod.json lists them, and the files that a wildcard stands for where no shell
// expanded it.
std::vector<quilvex::BatchEntry> Entries(const std::vector<quilvex::cli::Name>& names) {
  std::vector<quilvex::BatchEntry> entries;
  entries.reserve(names.size());  // a file named is one entry; a mod or a wildcard may give more
  for (const quilvex::cli::Name& name : names) {
    if (!name.mod && !quilvex::cli::kExpandsWildcards) {
      entries.push_back(quilvex::BatchEntry{name.path});
      continue;
    }
    std::vector<quilvex::BatchEntry> more = name.mod ? quilvex::ModEntries(name.path)
                                                     : quilvex::cli::ExpandWildcards(name.path);
    entries.insert(entries.end(), std::make_move_iterator(more.begin()),
                   std::make_move_iterator(more.end()));
  }
  return entries;
}

// The lines of one file's run on stdout and stderr, as a person reads them.
void Tell(quilvex::cli::ReportOutput& out, quilvex::cli::ReportOutput& err,
          const quilvex::cli::Options& options, const std::filesystem::path& path,
          const quilvex::RunResult& result) {
  using quilvex::RefusalKind;
  // A file with nothing to compute is told on stdout, as one that was not named.
  const bool nothingToCompute =
      result.refusal && result.refusal->kind == RefusalKind::kNothingToCompute;
  if (result.refusal && !nothingToCompute) {
    WriteLine(err, quilvex::kRefusedPrefix + quilvex::ShownPath(path));
    WriteLine(err, result.refusal->reason);
    return;
  }
  if (options.quiet) return;
  if (nothingToCompute && !result.refusal->patched.empty()) {
    WriteLine(out, quilvex::ShownPath(path) + ": nothing to compute (patches " +
                       result.refusal->patched + ")");
    return;
  }
  const bool onlyChanged = options.mode == Mode::kCheck;
  if (!options.explain) {
    for (const std::string& line : quilvex::FormatRunLines(path, result, onlyChanged)) {
      WriteLine(out, line);
    }
    return;
  }
  // A file's breakdowns go out in one write: a flush for each of their many
  // lines would cost more than making them.
  std::string lines;
  for (const std::string& line : quilvex::FormatExplainedRunLines(path, result, onlyChanged)) {
    if (!lines.empty()) lines += '\n';
    lines += line;
  }
  if (!lines.empty()) WriteLine(out, lines);
}

// The rows of the report and the annotations that each file's run gives, when
// either was asked for.
struct RowsKept {
  bool wanted = false;
  bool github = false;
  std::vector<quilvex::cli::ReportRow> rows;

  void Add(quilvex::cli::ReportOutput& out, const quilvex::cli::Options& options,
           std::vector<quilvex::cli::ReportRow> more) {
    for (const quilvex::cli::ReportRow& row : more) {
      if (!github) break;
      for (const std::string& line :
           quilvex::cli::Annotations(row, options.mode == Mode::kCheck, options.quiet)) {
        WriteLine(out, line);
      }
    }
    rows.insert(rows.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
  }
};

// Writes the report file and the step summary; returns whether both went well.
bool WriteReports(quilvex::cli::ReportOutput& err, const quilvex::cli::Options& options,
                  const RowsKept& kept) {
  bool written = true;
  if (options.report) {
    try {
      quilvex::cli::WriteReport(*options.report, *quilvex::cli::FormatOfReport(*options.report),
                                kept.rows);
    } catch (const std::exception& error) {
      WriteLine(err, error.what());
      written = false;
    }
  }
  const char* summary = kept.github ? std::getenv("GITHUB_STEP_SUMMARY") : nullptr;
  if (summary != nullptr && *summary != '\0') {
    const std::string name(summary);
    const auto why = quilvex::cli::AppendToStepSummary(
        std::filesystem::path(std::u8string(name.begin(), name.end())),
        "\n" + quilvex::cli::Report(quilvex::cli::ReportFormat::kMarkdown, kept.rows));
    if (why) {
      WriteLine(err, *why);
      written = false;
    }
  }
  return written;
}

int Run(const quilvex::cli::Options& options) {
  quilvex::cli::ReportOutput out{stdout};
  quilvex::cli::ReportOutput err{stderr};
  const quilvex::BatchOptions batchOptions{options.mode == Mode::kRun};
  const quilvex::cli::RunKind runKind =
      options.mode == Mode::kRun ? quilvex::cli::RunKind::kWrite : quilvex::cli::RunKind::kDryRun;
  RowsKept kept;
  kept.github = options.format == quilvex::cli::OutputFormat::kGithub;
  kept.wanted = options.report.has_value() || kept.github;
  const std::vector<quilvex::BatchEntry> entries = Entries(options.names);
  if (kept.wanted) kept.rows.reserve(entries.size());
  std::size_t told = 0;  // the files run or passed over so far
  quilvex::BatchCallbacks callbacks;
  callbacks.balance = [&options] { return options.balance; };
  callbacks.fileDone = [&](const std::filesystem::path& path, const quilvex::RunResult& result) {
    if (kept.wanted) kept.Add(out, options, quilvex::cli::RowsOfRun(path, result, runKind));
    Tell(out, err, options, path, result);
    ++told;
  };
  callbacks.passedOver = [&](const std::filesystem::path& path,
                             const std::filesystem::path& first) {
    ++told;
    if (options.quiet || options.mode == Mode::kCheck) return;
    WriteLine(out, quilvex::PassedOverMessage(path, first));
  };
  int status = kAllProcessed;
  try {
    const quilvex::BatchSummary summary = quilvex::RunBatch(entries, batchOptions, callbacks);
    if (!options.quiet && options.mode != Mode::kCheck) WriteLine(out, quilvex::kFinishedMessage);
    if (summary.refused > 0) status = kSomeRefused;
    if (options.mode == Mode::kCheck && summary.changed > 0) status = kSomeWouldChange;
  } catch (const std::exception& error) {
    if (kept.wanted && told < entries.size()) {
      kept.Add(out, options,
               {quilvex::cli::StoppedRow(entries[told].path, error, entries.size() - told - 1)});
    }
    WriteLine(err, error.what());
    status = kStopped;
  }
  if (!WriteReports(err, options, kept)) status = kStopped;
  if (out.error != 0) {
    WriteLine(err, quilvex::cli::LostReportMessage(out, "stdout"));
    status = kStopped;
  }
  return status;
}

}  // namespace

int quilvex::cli::Main(const std::vector<std::string>& args) {
  quilvex::cli::IgnoreBrokenPipes();
  const quilvex::cli::ParseResult parsed = quilvex::cli::ParseArguments(args);
  switch (parsed.outcome) {
    case quilvex::cli::Parse::kHelp:
      std::cout << quilvex::cli::kUsageText;
      return kAllProcessed;
    case quilvex::cli::Parse::kVersion:
      std::cout << "quilvex-balancer-cli " << QUILVEX_VERSION << "\n";
      return kAllProcessed;
    case quilvex::cli::Parse::kUsageError:
      std::cerr << "quilvex-balancer-cli: " << parsed.error << "\n" << quilvex::cli::kUsageText;
      return quilvex::cli::kUsage;
    case quilvex::cli::Parse::kRun:
      break;
  }
  return Run(parsed.options);
}

#ifndef _WIN32
int main(int argc, char** argv) {
  return quilvex::cli::Main(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
