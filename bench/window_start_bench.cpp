// Start-up of the main window against minimal Qt windows, all measured here in
// the same run: the time from starting the process to the window being mapped,
// and the process's peak resident memory by then.
//
//   window_start_bench [RUNS]   (21 of each by default, taken in turns)
//
// Uses the platform the environment names (QT_QPA_PLATFORM, DISPLAY; a window
// mapped on a display means xcb). Prints the medians and the ratios against a
// minimal window with one line of text and against an empty one, and exits 1
// when the main window is slower than 1.2 times the one with text or needs more
// than 1.1 times its memory.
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
  const char* const modes[] = {"form", "text", "bare"};
  try {
    RunProbe("text");  // warms the disk cache for all
    std::vector<double> times[3];
    std::vector<long> memory[3];
    for (int i = 0; i < runs; ++i) {
      for (int m = 0; m < 3; ++m) {
        const Start start = RunProbe(modes[m]);
        times[m].push_back(start.milliseconds);
        memory[m].push_back(start.peakKilobytes);
      }
    }
    double medianTime[3], medianMemory[3];
    for (int m = 0; m < 3; ++m) {
      medianTime[m] = Median(times[m]);
      medianMemory[m] = static_cast<double>(Median(memory[m])) / 1024.0;
    }
    std::printf("runs: %d of each, in turns\n", runs);
    std::printf("mapped after: main window %.1f ms, text window %.1f ms, empty window %.1f ms\n",
                medianTime[0], medianTime[1], medianTime[2]);
    std::printf("peak memory:  main window %.1f MB, text window %.1f MB, empty window %.1f MB\n",
                medianMemory[0], medianMemory[1], medianMemory[2]);
    const double timeRatio = medianTime[0] / medianTime[1];
    const double memoryRatio = medianMemory[0] / medianMemory[1];
    std::printf("main / text:  time %.2f (goal 1.20), memory %.2f (goal 1.10)\n", timeRatio,
                memoryRatio);
    std::printf("main / empty: time %.2f, memory %.2f\n", medianTime[0] / medianTime[2],
                medianMemory[0] / medianMemory[2]);
    return timeRatio <= 1.2 && memoryRatio <= 1.1 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window_start_bench: %s\n", error.what());
    return 2;
  }
}
