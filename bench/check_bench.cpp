// `--check` over the real creature files against the least any program must do
// with them: open, read and close each file. Both run as programs of their own,
// started the same way (this program runs itself for the read loop), so each
// pays for its start-up; they take turns, each round starting with the other.
// Prints both times and their ratio per round, then the ratio's median.
//
//   check_bench [CORPUS_DIR [ROUNDS [CLI]]]
//     (default ../shared/corpus beside the sources, 7 rounds, the CLI built beside it;
//     another build's CLI may be named to compare)
//
// The files are the corpus' .json files, copied to a scratch folder under short
// names; a file whose error would stop the batch is left out (a stopped batch
// reads no further), and how many were is printed. Exits 1 when the median ratio
// is above the goal of 2.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/corpus_runs.h"

namespace {

namespace fs = std::filesystem;
using quilvex::bench::CopyCorpus;
using quilvex::bench::DropStoppingFiles;
using quilvex::bench::Median;
using quilvex::bench::Run;
using quilvex::bench::RunIn;

constexpr double kGoal = 2.0;

// The read loop: what any tool that looks at every byte of the files must do.
int ReadLoop(int count, char** names) {
  static char buffer[1 << 16];
  unsigned long bytes = 0;
  for (int i = 0; i < count; ++i) {
    const int fd = ::open(names[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 3;
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes += static_cast<unsigned long>(n);
    ::close(fd);
  }
  return bytes > 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--read-loop") return ReadLoop(argc - 2, argv + 2);
  const fs::path corpus = argc >= 2 ? fs::path(argv[1]) : fs::path(QUILVEX_CORPUS_DIR);
  const int rounds = argc >= 3 ? std::atoi(argv[2]) : 7;
  const std::string cli = argc >= 4 ? argv[3] : QUILVEX_CLI_PATH;
  if (rounds <= 0 || argc > 4) {
    std::fprintf(stderr, "usage: check_bench [CORPUS_DIR [ROUNDS [CLI]]]\n");
    return 64;
  }
  std::string pattern = (fs::temp_directory_path() / "quilvex-check-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "cannot create a scratch folder\n");
    return 1;
  }
  const fs::path folder = pattern;
  int code = 0;
  try {
    std::vector<std::string> names = CopyCorpus(corpus, folder);
    if (names.empty()) throw std::runtime_error("no .json file in " + corpus.string());
    const std::size_t all = names.size();
    const std::size_t dropped = DropStoppingFiles(folder, cli, names);
    std::uintmax_t bytes = 0;
    for (const std::string& name : names) bytes += fs::file_size(folder / name);
    std::printf("%zu of the corpus' %zu files (%zu left out: their error stops the batch), %ju bytes\n",
                names.size(), all, dropped, bytes);

    std::vector<std::string> check = {cli, "--check"};
    check.insert(check.end(), names.begin(), names.end());
    std::vector<std::string> read = {fs::read_symlink("/proc/self/exe").string(), "--read-loop"};
    read.insert(read.end(), names.begin(), names.end());

    std::printf("round   --check (ms)   read loop (ms)   ratio\n");
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
      Run checked;
      Run floor;
      for (int phase = 0; phase < 2; ++phase) {
        if ((phase == 0) == (round % 2 == 1)) {
          checked = RunIn(folder, check);
        } else {
          floor = RunIn(folder, read);
        }
      }
      if (checked.status > 1) throw std::runtime_error("--check stopped: " + checked.errors);
      if (floor.status != 0) throw std::runtime_error("the read loop failed");
      ratios.push_back(checked.seconds / floor.seconds);
      std::printf("%5d   %12.2f   %14.2f   %5.2f\n", round, checked.seconds * 1e3,
                  floor.seconds * 1e3, ratios.back());
      std::fflush(stdout);
    }
    const double median = Median(ratios);
    std::printf("median ratio %.2f (goal: at most %.1f)  %s\n", median, kGoal,
                median <= kGoal ? "goal met" : "GOAL MISSED");
    code = median <= kGoal ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    code = 1;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return code;
}
