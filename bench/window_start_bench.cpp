// Start-up of the main window against a bare Qt window, both measured here in
// the same run: the time from starting the process to the window being mapped,
// and the process's peak resident memory by then.
//
//   window_start_bench [RUNS]   (21 of each by default, taken in turns)
//
// Uses the platform the environment names (QT_QPA_PLATFORM, DISPLAY). Prints the
// medians and their ratios, and exits 1 when the window is slower than 1.2 times
// the bare one or needs more than 1.1 times its memory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
  double milliseconds = 0;
  long peakKilobytes = 0;
};

// Runs the probe once and waits for its report on fd 3 and its end.
Start RunProbe(const char* mode) {
  int report[2];
  if (::pipe(report) != 0) throw std::runtime_error("pipe failed");
  const Clock::time_point begin = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(report[0]);
    if (::dup2(report[1], 3) < 0) ::_exit(127);
    ::execl(QUILVEX_PROBE_PATH, QUILVEX_PROBE_PATH, mode, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(report[1]);
  char byte = 0;
  const bool mapped = ::read(report[0], &byte, 1) == 1;
  const Clock::time_point end = Clock::now();
  ::close(report[0]);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
  if (!mapped || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(std::string("the ") + mode + " window did not start");
  }
  return {std::chrono::duration<double, std::milli>(end - begin).count(), usage.ru_maxrss};
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  try {
    RunProbe("minimal");  // warms the disk cache for both
    std::vector<double> formTimes, minimalTimes;
    std::vector<long> formMemory, minimalMemory;
    for (int i = 0; i < runs; ++i) {
      const Start minimal = RunProbe("minimal");
      const Start form = RunProbe("form");
      minimalTimes.push_back(minimal.milliseconds);
      minimalMemory.push_back(minimal.peakKilobytes);
      formTimes.push_back(form.milliseconds);
      formMemory.push_back(form.peakKilobytes);
    }
    const double timeRatio = Median(formTimes) / Median(minimalTimes);
    const double memoryRatio =
        static_cast<double>(Median(formMemory)) / static_cast<double>(Median(minimalMemory));
    std::printf("runs: %d of each\n", runs);
    std::printf("mapped after   window %.1f ms, bare window %.1f ms, ratio %.2f (goal 1.20)\n",
                Median(formTimes), Median(minimalTimes), timeRatio);
    std::printf("peak memory    window %.1f MB, bare window %.1f MB, ratio %.2f (goal 1.10)\n",
                Median(formMemory) / 1024.0, Median(minimalMemory) / 1024.0, memoryRatio);
    return timeRatio <= 1.2 && memoryRatio <= 1.1 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window_start_bench: %s\n", error.what());
    return 2;
  }
}
