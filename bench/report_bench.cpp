// The value report in each format, and --explain, against the same dry run
// without them: the real corpus, taken five times over, through the CLI with
// --dry-run, and with --report values.csv, .md, .html, .json and with --explain.
// Each must cost at most a fifth more processor time than the dry run (the
// median ratio of the rounds, measured in the same run). Every run tells each
// creature's line on stdout (to /dev/null), as a run in a terminal does.
//
//   report_bench [CORPUS_DIR [ROUNDS]]
//     (default ../shared/corpus beside the sources, 7 rounds)
//
// Each round runs the dry run and the others in an order that turns round by
// round. Prints every processor time and ratio, then each one's median ratio;
// exits 1 when one is above 1.2.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/corpus_runs.h"

namespace {

namespace fs = std::filesystem;
using quilvex::bench::Run;

constexpr double kMostRatio = 1.2;
constexpr int kCopies = 5;

struct Variant {
  const char* name;
  std::vector<std::string> options;  // after --dry-run
  const char* report;                // the file it must leave, or nullptr
};

const std::vector<Variant> kVariants = {
    {"dry run", {}, nullptr},
    {"csv", {"--report", "values.csv"}, "values.csv"},
    {"md", {"--report", "values.md"}, "values.md"},
    {"html", {"--report", "values.html"}, "values.html"},
    {"json", {"--report", "values.json"}, "values.json"},
    {"explain", {"--explain"}, nullptr},
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path corpus = argc >= 2 ? fs::path(argv[1]) : fs::path(QUILVEX_CORPUS_DIR);
  const int rounds = argc >= 3 ? std::atoi(argv[2]) : 7;
  if (rounds <= 0 || argc > 3) {
    std::fprintf(stderr, "usage: report_bench [CORPUS_DIR [ROUNDS]]\n");
    return 64;
  }
  const std::string cli = QUILVEX_CLI_PATH;
  int code = 0;
  try {
    const quilvex::bench::ScratchFolder scratch;
    const fs::path& folder = scratch.path();
    const std::vector<std::string> names =
        quilvex::bench::CorpusCopies(corpus, folder, cli, kCopies);
    std::vector<std::vector<std::string>> args;
    for (const Variant& variant : kVariants) {
      std::vector<std::string> one = {cli, "--dry-run"};
      one.insert(one.end(), variant.options.begin(), variant.options.end());
      one.insert(one.end(), names.begin(), names.end());
      args.push_back(std::move(one));
    }
    std::printf("round  dry run (s)");
    for (std::size_t k = 1; k < kVariants.size(); ++k) {
      std::printf("  %7s (s) ratio", kVariants[k].name);
    }
    std::printf("\n");
    std::vector<std::vector<double>> ratios(kVariants.size());
    for (int round = 0; round < rounds; ++round) {
      std::vector<Run> runs(kVariants.size());
      for (std::size_t k = 0; k < kVariants.size(); ++k) {
        const std::size_t which = (k + static_cast<std::size_t>(round)) % kVariants.size();
        if (kVariants[which].report) fs::remove(folder / kVariants[which].report);
        runs[which] = quilvex::bench::RunIn(folder, args[which]);
        // 1: some file refused, as some of the corpus are; all must agree.
        if (runs[which].status > 1) {
          throw std::runtime_error(std::string(kVariants[which].name) +
                                   " stopped: " + runs[which].errors);
        }
        if (kVariants[which].report && !fs::exists(folder / kVariants[which].report)) {
          throw std::runtime_error(std::string("no ") + kVariants[which].report);
        }
      }
      std::printf("%5d  %11.3f", round + 1, runs[0].processor);
      for (std::size_t k = 1; k < kVariants.size(); ++k) {
        if (runs[k].status != runs[0].status) throw std::runtime_error("the runs disagree");
        ratios[k].push_back(runs[k].processor / runs[0].processor);
        std::printf("  %11.3f %5.2f", runs[k].processor, ratios[k].back());
      }
      std::printf("\n");
      std::fflush(stdout);
    }
    for (std::size_t k = 1; k < kVariants.size(); ++k) {
      const double median = quilvex::bench::Median(ratios[k]);
      std::printf("%s: median ratio %.2f (at most %.1f)\n", kVariants[k].name, median, kMostRatio);
      if (median > kMostRatio) code = 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    code = 1;
  }
  return code;
}
