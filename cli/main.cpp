// quilvex-balancer-cli: the batch of the window, for modders who script their builds.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/batch.h"
#include "engine/change_report.h"
#include "cli/cli_options.h"
#include "cli/cli_main.h"
#include "cli/report_output.h"
#include "engine/file_run.h"
#include "text/text_errors.h"

namespace {

using quilvex::cli::Mode;

constexpr int kAllProcessed = 0;
constexpr int kSomeRefused = 1;
// --check shares the refusal's status, so a mod's CI fails on either.
constexpr int kSomeWouldChange = 1;
constexpr int kStopped = 2;

int Run(const quilvex::cli::Options& options) {
  quilvex::cli::ReportOutput out{stdout};
  quilvex::cli::ReportOutput err{stderr};
  const quilvex::BatchOptions batchOptions{options.mode == Mode::kRun};
  quilvex::BatchCallbacks callbacks;
  callbacks.balance = [&options] { return options.balance; };
  callbacks.fileDone = [&](const std::filesystem::path& path, const quilvex::RunResult& result) {
    using quilvex::RefusalKind;
    // A file with nothing to compute is told on stdout, as one that was not named.
    const bool nothing = result.refusal && result.refusal->kind == RefusalKind::kNothingToCompute;
    if (result.refusal && !nothing) {
      WriteLine(err, quilvex::kRefusedPrefix + quilvex::ShownPath(path));
      WriteLine(err, result.refusal->reason);
      return;
    }
    if (options.quiet) return;
    if (nothing && !result.refusal->patched.empty()) {
      WriteLine(out, quilvex::ShownPath(path) + ": nothing to compute (patches " +
                         result.refusal->patched + ")");
      return;
    }
    for (const std::string& line :
         quilvex::FormatRunLines(path, result, options.mode == Mode::kCheck)) {
      WriteLine(out, line);
    }
  };
  callbacks.passedOver = [&](const std::filesystem::path& path,
                             const std::filesystem::path& first) {
    if (options.quiet || options.mode == Mode::kCheck) return;
    WriteLine(out, quilvex::PassedOverMessage(path, first));
  };
  int status = kAllProcessed;
  try {
    const quilvex::BatchSummary summary = quilvex::RunBatch(options.files, batchOptions, callbacks);
    if (!options.quiet && options.mode != Mode::kCheck) WriteLine(out, quilvex::kFinishedMessage);
    if (summary.refused > 0) status = kSomeRefused;
    if (options.mode == Mode::kCheck && summary.changed > 0) status = kSomeWouldChange;
  } catch (const std::exception& error) {
    WriteLine(err, error.what());
    status = kStopped;
  }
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
