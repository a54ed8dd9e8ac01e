// --explain against the same dry run without it, over the real corpus: both tell
// every creature's line on stdout (to /dev/null), one with its breakdown under
// it. They take turns, each round starting with the other; processor time, not
// the clock's, as others share the machine.
//
//   explain_bench [CORPUS_DIR [ROUNDS]]
//     (default ../shared/corpus beside the sources, 7 rounds)
//
// Prints both times and their ratio per round, then the median ratio; exits 1
// when it is above 1.2. The corpus is taken five times over in each run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/corpus_runs.h"

namespace {

namespace fs = std::filesystem;
using quilvex::bench::Run;

constexpr double kMostRatio = 1.2;
constexpr int kCopies = 5;

}  // namespace

int main(int argc, char** argv) {
  const fs::path corpus = argc >= 2 ? fs::path(argv[1]) : fs::path(QUILVEX_CORPUS_DIR);
  const int rounds = argc >= 3 ? std::atoi(argv[2]) : 7;
  if (rounds <= 0 || argc > 3) {
    std::fprintf(stderr, "usage: explain_bench [CORPUS_DIR [ROUNDS]]\n");
    return 64;
  }
  std::string pattern = (fs::temp_directory_path() / "quilvex-explain-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "cannot create a scratch folder\n");
    return 1;
  }
  const fs::path folder = pattern;
  const std::string cli = QUILVEX_CLI_PATH;
  int code = 0;
  try {
    std::vector<std::string> names = quilvex::bench::CopyCorpus(corpus, folder);
    if (names.empty()) throw std::runtime_error("no .json file in " + corpus.string());
    const std::size_t all = names.size();
    const std::size_t dropped = quilvex::bench::DropStoppingFiles(folder, cli, names);
    // A run of the corpus takes a tenth of a second, too short to time on a
    // shared machine: each run takes it kCopies times, from folders of their own.
    const std::size_t kept = names.size();
    for (int copy = 1; copy < kCopies; ++copy) {
      const std::string sub = "copy" + std::to_string(copy);
      fs::create_directory(folder / sub);
      for (std::size_t i = 0; i < kept; ++i) {
        fs::copy_file(folder / names[i], folder / sub / names[i]);
        names.push_back(sub + "/" + names[i]);
      }
    }
    std::printf(
        "%zu of the corpus' %zu files (%zu left out: their error stops the batch), "
        "%d times\n",
        kept, all, dropped, kCopies);

    std::vector<std::string> dryRun = {cli, "--dry-run"};
    dryRun.insert(dryRun.end(), names.begin(), names.end());
    std::vector<std::string> explain = {cli, "--dry-run", "--explain"};
    explain.insert(explain.end(), names.begin(), names.end());

    std::printf("round   --dry-run (s)   --explain (s)   ratio\n");
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
      Run plain;
      Run explained;
      for (int phase = 0; phase < 2; ++phase) {
        if ((phase == 0) == (round % 2 == 1)) {
          plain = quilvex::bench::RunIn(folder, dryRun);
        } else {
          explained = quilvex::bench::RunIn(folder, explain);
        }
      }
      // 1: some file refused, as some of the corpus are; both must agree.
      if (plain.status > 1 || explained.status != plain.status) {
        throw std::runtime_error("a run stopped: " + plain.errors + explained.errors);
      }
      ratios.push_back(explained.processor / plain.processor);
      std::printf("%5d   %13.3f   %13.3f   %5.2f\n", round, plain.processor, explained.processor,
                  ratios.back());
      std::fflush(stdout);
    }
    const double median = quilvex::bench::Median(ratios);
    std::printf("median ratio %.2f (at most %.1f)\n", median, kMostRatio);
    code = median <= kMostRatio ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    code = 1;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return code;
}
