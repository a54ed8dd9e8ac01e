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
#include "engine/creature_run.h"

namespace {

using quilvex::cli::Mode;

constexpr int kAllProcessed = 0;
constexpr int kSomeRefused = 1;  // with --check also: some file would change
constexpr int kStopped = 2;
constexpr int kUsage = 64;

int Run(const quilvex::cli::Options& options) {
  quilvex::BatchCallbacks callbacks;
  callbacks.write = options.mode == Mode::kRun;
  callbacks.balance = [&options] { return options.balance; };
  callbacks.fileDone = [&options](const std::filesystem::path& path,
                                  const quilvex::RunResult& result) {
    if (result.code != 0) {
      std::cerr << quilvex::RefusedMessage(path) << "\n" << result.reason << "\n";
      return;
    }
    if (options.quiet) return;
    if (options.mode == Mode::kCheck && !result.changes.textChanged) return;
    std::cout << quilvex::FormatChangeLine(path, result.changes, {}) << "\n";
  };
  try {
    const quilvex::BatchSummary summary = quilvex::RunBatch(options.files, callbacks);
    if (!options.quiet && options.mode != Mode::kCheck) {
      std::cout << quilvex::kFinishedMessage << "\n";
    }
    if (summary.refused > 0) return kSomeRefused;
    if (options.mode == Mode::kCheck && summary.changed > 0) return kSomeRefused;
    return kAllProcessed;
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << error.what() << "\n";
    return kStopped;
  }
}

}  // namespace

int quilvex::cli::Main(const std::vector<std::string>& args) {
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
      return kUsage;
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
