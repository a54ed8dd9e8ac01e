// quilvex-balancer-cli: the batch of the window, for modders who script their builds.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "creature_run.h"

namespace {

constexpr int kAllProcessed = 0;
constexpr int kSomeRefused = 1;
constexpr int kStopped = 2;
constexpr int kUsage = 64;

constexpr std::string_view kUsageText =
    "Usage: quilvex-balancer-cli [--balance] FILE...\n"
    "Recomputes \"fightValue\" and \"aiValue\" of each VCMI creature file, in the order\n"
    "given, keeping a backup of each beside it (FILE_back).\n"
    "\n"
    "  --balance   first clamp attack, defense, hit points and damage to the limits\n"
    "              of the creature's level and set its adventure-map amounts\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "  --          end of options: every later argument is a file\n"
    "\n"
    "Exit status: 0 every file processed, 1 at least one file refused,\n"
    "2 an error stopped the batch, 64 a usage error.\n";

int UsageError(const std::string& message) {
  std::cerr << "quilvex-balancer-cli: " << message << "\n" << kUsageText;
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  bool balance = false;
  bool optionsEnded = false;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--balance") {
        balance = true;
      } else if (arg == "--help") {
        std::cout << kUsageText;
        return kAllProcessed;
      } else if (arg == "--version") {
        std::cout << "quilvex-balancer-cli " << QUILVEX_VERSION << "\n";
        return kAllProcessed;
      } else {
        return UsageError("unknown option " + std::string(arg));
      }
    } else {
      files.emplace_back(std::string(arg));
    }
  }
  if (files.empty()) return UsageError("no creature file given");

  quilvex::BatchCallbacks callbacks;
  callbacks.balance = [balance] { return balance; };
  callbacks.fileDone = [](const std::filesystem::path& path, const quilvex::RunResult& result) {
    if (result.code != 0) {
      std::cerr << quilvex::RefusedMessage(path) << "\n" << result.reason << "\n";
    }
  };
  try {
    const quilvex::BatchSummary summary = quilvex::RunBatch(files, callbacks);
    std::cout << quilvex::kFinishedMessage << "\n";
    return summary.refused > 0 ? kSomeRefused : kAllProcessed;
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << error.what() << "\n";
    return kStopped;
  }
}
