// quilvex-balancer-cli: the batch of the window, for modders who script their builds.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/batch.h"
#include "engine/change_report.h"
#include "cli/cli_options.h"
#include "engine/creature_run.h"

namespace {

using quilvex::cli::Mode;

constexpr int kAllProcessed = 0;
constexpr int kSomeRefused = 1;
// --check shares the refusal's status, so a mod's CI fails on either.
constexpr int kSomeWouldChange = 1;
constexpr int kStopped = 2;
constexpr int kUsage = 64;

int Run(const quilvex::cli::Options& options) {
  const quilvex::BatchOptions batchOptions{options.mode == Mode::kRun};
  quilvex::BatchCallbacks callbacks;
  callbacks.balance = [&options] { return options.balance; };
  callbacks.fileDone = [&options](const std::filesystem::path& path,
                                  const quilvex::RunResult& result) {
    using quilvex::RefusalKind;
    const bool onlyPatches = result.refusal && result.refusal->kind == RefusalKind::kOnlyPatches;
    if (result.refusal && !onlyPatches) {
      std::cerr << quilvex::RefusedMessage(path) << "\n" << result.refusal->reason << "\n";
      return;
    }
    if (options.quiet) return;
    if (onlyPatches) {
      std::cout << path.string() << ": nothing to compute (patches " << result.refusal->patched
                << ")\n";
      return;
    }
    for (const std::string& line :
         quilvex::FormatRunLines(path, result, options.mode == Mode::kCheck)) {
      std::cout << line << "\n";
    }
  };
  try {
    const quilvex::BatchSummary summary = quilvex::RunBatch(options.files, batchOptions, callbacks);
    if (!options.quiet && options.mode != Mode::kCheck) {
      std::cout << quilvex::kFinishedMessage << "\n";
    }
    if (summary.refused > 0) return kSomeRefused;
    if (options.mode == Mode::kCheck && summary.changed > 0) return kSomeWouldChange;
    return kAllProcessed;
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << error.what() << "\n";
    return kStopped;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const quilvex::cli::ParseResult parsed =
      quilvex::cli::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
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
