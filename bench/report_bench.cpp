// The value report against the same dry run without it: 10,000 generated
// creature files through the CLI with --dry-run, and with --dry-run --report
// values.csv, .md and .html. Each report must cost at most a fifth more than the
// dry run (the median ratio of the rounds, measured in the same run).
//
//   report_bench [ROUNDS [FILES]]   (5 rounds of 10000 files)
//
// Each round runs the dry run and the three reports in an order that turns
// round by round. Prints every processor time and ratio, then each format's
// median ratio; exits 1 when one is above 1.2.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/typical_creature.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMostRatio = 1.2;
const std::vector<std::string> kReports = {"", "values.csv", "values.md", "values.html"};

// Seconds of processor time (user and system) the CLI takes over the files in
// folder, with the report when one is named. Processor time, not the clock's:
// on a machine that others share, a run waiting for a processor is not slower.
double TimeDryRun(const fs::path& folder, std::size_t count, const std::string& report) {
  std::vector<std::string> args = {QUILVEX_CLI_PATH, "--dry-run", "--quiet"};
  if (!report.empty()) args.insert(args.end(), {"--report", report});
  for (std::size_t i = 0; i < count; ++i) args.push_back("creature" + std::to_string(i) + ".json");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::fflush(stdout);  // the child must not print what the parent has buffered
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0 || std::freopen("/dev/null", "w", stdout) == nullptr) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const auto Seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
  };
  const double seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the CLI did not process every file (status " +
                             std::to_string(status) + ")");
  }
  if (!report.empty() && !fs::exists(folder / report)) throw std::runtime_error("no " + report);
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const int count = argc > 2 ? std::atoi(argv[2]) : 10000;
  if (argc > 3 || rounds <= 0 || count <= 0) {
    std::cerr << "usage: report_bench [ROUNDS [FILES]]\n";
    return 64;
  }
  std::string pattern = (fs::temp_directory_path() / "quilvex-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::cerr << "cannot create a scratch folder\n";
    return 1;
  }
  const fs::path folder = pattern;
  int code = 0;
  try {
    for (int i = 0; i < count; ++i) {
      std::ofstream(folder / ("creature" + std::to_string(i) + ".json"), std::ios::binary)
          << quilvex::bench::TypicalCreature(i);
    }
    std::printf("%d files; --dry-run, then with --report values.csv, .md, .html\n", count);
    std::printf("round   dry run (s)   csv (s)  ratio   md (s)  ratio   html (s)  ratio\n");
    std::vector<std::vector<double>> ratios(kReports.size());
    for (int round = 0; round < rounds; ++round) {
      std::vector<double> seconds(kReports.size());
      for (std::size_t k = 0; k < kReports.size(); ++k) {
        const std::size_t which = (k + static_cast<std::size_t>(round)) % kReports.size();
        seconds[which] = TimeDryRun(folder, static_cast<std::size_t>(count), kReports[which]);
      }
      std::printf("%5d  %12.3f", round + 1, seconds[0]);
      for (std::size_t k = 1; k < kReports.size(); ++k) {
        ratios[k].push_back(seconds[k] / seconds[0]);
        std::printf("  %7.3f  %5.2f", seconds[k], seconds[k] / seconds[0]);
      }
      std::printf("\n");
      std::fflush(stdout);
    }
    for (std::size_t k = 1; k < kReports.size(); ++k) {
      const double median = Median(ratios[k]);
      std::printf("%s: median ratio %.2f (at most %.2f)\n", kReports[k].c_str(), median,
                  kMostRatio);
      if (median > kMostRatio) code = 1;
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    code = 1;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return code;
}
