// quilvex-balancer-cli: the batch of the window, for modders who script their builds.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/batch.h"
#include "engine/change_report.h"
#include "cli/cli_options.h"
#include "cli/cli_main.h"
#include "report/mod_checks.h"
#include "cli/output_sinks.h"
#include "cli/report_output.h"
#include "cli/runner_text.h"
#include "cli/wildcards.h"
#include "report/report_file.h"
#include "report/report_rows.h"
#include "engine/file_run.h"
#include "engine/mod_files.h"
#include "text/text_errors.h"

namespace {

using quilvex::cli::Mode;

constexpr int kAllProcessed = 0;
constexpr int kSomeRefused = 1;
// --check shares the refusal's status, so a mod's CI fails on either.
constexpr int kSomeWouldChange = 1;
constexpr int kTooManyWarnings = 1;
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

bool AnyBeyondTolerance(const std::vector<quilvex::cli::ReportRow>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](const quilvex::cli::ReportRow& row) {
    return row.status == quilvex::cli::RowStatus::kWouldChange;
  });
}

// The message of a usage error and the usage, on stderr.
int UsageError(const std::string& error, bool toRunner) {
  const std::string message = "quilvex-balancer-cli: " + error;
  std::cerr << (toRunner ? quilvex::cli::RunnerSafe(message) : message) << "\n"
            << quilvex::cli::kUsageText;
  return quilvex::cli::kUsage;
}

int Run(const quilvex::cli::Options& options) {
  const bool github = options.format == quilvex::cli::OutputFormat::kGithub;
  quilvex::cli::ReportOutput out{stdout, 0, github};
  quilvex::cli::ReportOutput err{stderr, 0, github};
  quilvex::BatchOptions batchOptions{options.mode == Mode::kRun};
  // Lines on stdout tell saved files: they may come a group at a time.
  batchOptions.saveInGroups = true;
  // Only --explain and a report file show why each value is what it is.
  batchOptions.withBreakdown = options.explain || options.report.has_value();
  const quilvex::cli::RunKind runKind =
      options.mode == Mode::kRun ? quilvex::cli::RunKind::kWrite : quilvex::cli::RunKind::kDryRun;
  const std::vector<quilvex::BatchEntry> entries = Entries(options.names);
  if (options.report) {
    if (const auto* entry = quilvex::cli::EntryThatIsReport(*options.report, entries)) {
      return UsageError("the report " + quilvex::ShownPath(*options.report) +
                            " is the creature file " + quilvex::ShownPath(entry->path) +
                            "; name another file for --report",
                        github);
    }
  }
  // Every creature's row, for the outputs written once the batch is over.
  std::vector<quilvex::cli::ReportRow> rows;
  rows.reserve(entries.size());
  std::size_t told = 0;  // the files run or passed over so far
  const std::vector<quilvex::cli::OutputSink> sinks = quilvex::cli::Sinks(options, out, err);
  quilvex::BatchCallbacks callbacks;
  callbacks.balance = [&options] { return options.balance; };
  callbacks.fileDone = [&](const std::filesystem::path& path, const quilvex::RunResult& result) {
    std::vector<quilvex::cli::ReportRow> more = quilvex::cli::RowsOfRun(path, result, runKind);
    if (options.tolerance) quilvex::cli::ApplyTolerance(more, *options.tolerance);
    for (const quilvex::cli::OutputSink& sink : sinks) {
      if (sink.file) sink.file({path, result, more});
    }
    // Only a report file shows the breakdowns once the batch is over: kept
    // for every creature of a big mod, they would hold memory that the next
    // files' runs would otherwise reuse.
    if (!options.report) {
      for (quilvex::cli::ReportRow& row : more) row.breakdown.reset();
    }
    rows.insert(rows.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
    ++told;
  };
  callbacks.passedOver = [&](const std::filesystem::path& path,
                             const std::filesystem::path& first) {
    ++told;
    if (options.quiet || options.mode == Mode::kCheck) return;
    WriteLine(out, quilvex::PassedOverMessage(path, first));
  };
  int status = kAllProcessed;
  bool finished = false;
  try {
    const quilvex::BatchSummary summary = quilvex::RunBatch(entries, batchOptions, callbacks);
    finished = true;
    if (summary.refused > 0) status = kSomeRefused;
    if (options.mode == Mode::kCheck &&
        (options.tolerance ? AnyBeyondTolerance(rows) : summary.changed > 0)) {
      status = kSomeWouldChange;
    }
  } catch (const std::exception& error) {
    if (told < entries.size()) {
      rows.push_back(quilvex::cli::StoppedRow(entries[told].path, error, entries.size() - told - 1));
    }
    WriteLine(err, error.what());
    status = kStopped;
  }
  // The warnings of a mod look across files.
  const std::vector<quilvex::cli::ModWarning> warnings =
      quilvex::cli::AddModWarnings(rows, options.balance);
  bool written = true;
  for (const quilvex::cli::OutputSink& sink : sinks) {
    if (!sink.end({rows, warnings})) written = false;
  }
  if (finished && !options.quiet && options.mode != Mode::kCheck) {
    WriteLine(out, quilvex::kFinishedMessage);
  }
  if (options.maxWarnings) {
    const std::size_t count = quilvex::cli::WarningCount(rows);
    if (count > *options.maxWarnings) {
      WriteLine(err, "quilvex-balancer-cli: " + std::to_string(count) +
                         (count == 1 ? " warning" : " warnings") + ", more than --max-warnings " +
                         std::to_string(*options.maxWarnings) + " allows");
      if (status == kAllProcessed) status = kTooManyWarnings;
    }
  }
  if (!written) status = kStopped;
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
      return UsageError(parsed.error,
                        parsed.options.format == quilvex::cli::OutputFormat::kGithub);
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
