// How much time and memory a run takes on a file of 32 MB of empty lines, the
// worst case for a text held as lines, and on 32 MB of the shortest members an
// object can hold, the worst case for a text looked through member by member.
// Goal: under a second, and a peak memory of at most 1.6 times the file's size
// for the lines, 4 times for the members. Each figure is also given against a floor
// measured in the same run: for time, reading the file and writing one flushed
// copy of it (what the backup alone costs); for memory, the file's size.
//   build/release/bench/empty_lines_bench
// Exits 1 when a goal is missed.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/file_run.h"
#include "tests/support/large_creatures.h"
#include "files/text_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSize = 32 * 1024 * 1024;
constexpr double kSecondsGoal = 1.0;
// Peak memory, times the file's size: a text held as lines costs its bytes and
// a mark every 16 lines; one looked through member by member also its members.
constexpr double kLinesMemoryGoal = 1.6;
constexpr double kMembersMemoryGoal = 4.0;

// The process's peak resident memory so far, in bytes (VmHWM).
std::size_t PeakBytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      std::size_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

struct Measure {
  double seconds = 0;
  std::size_t peakGrowth = 0;  // bytes the peak memory grew by
};

// Starts the peak anew at the memory in use now: a child inherits the peak of
// its parent, which built every case's bytes, and the memory the parent freed
// but kept, which the run would take without its growing the peak.
void ResetPeak() {
  ::malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  if (!clear) {
    std::fprintf(stderr, "the peak memory cannot be reset (/proc/self/clear_refs)\n");
    ::_exit(2);
  }
}

// Runs `work` in a child process, so that its peak memory is its own.
template <typename Work>
Measure InChild(Work work) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) std::exit(2);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    Measure m;
    ResetPeak();
    const std::size_t before = PeakBytes();
    const auto start = Clock::now();
    work();
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.peakGrowth = PeakBytes() - before;
    if (::write(pipeEnds[1], &m, sizeof m) != sizeof m) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  Measure m;
  const bool got = ::read(pipeEnds[0], &m, sizeof m) == sizeof m;
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the measured run failed\n");
    std::exit(2);
  }
  return m;
}

// One object of `"":0,` members up to size bytes, each on a line of its own or
// all on one line, after the members given: millions of members, none of them
// a creature, the shortest an object can hold.
std::string ShortestMembers(std::size_t size, const std::string& first, bool oneLine) {
  const std::string_view member = oneLine ? "\"\":0," : "\"\":0,\n";
  std::string bytes = "{\n" + first;
  while (bytes.size() + member.size() + 3 <= size) bytes += member;
  bytes += "\n}\n";
  return bytes;
}

// The creature as a member keyed key, on lines of its own.
std::string AsMember(const std::string& key, const std::string& creature) {
  return "\"" + key + "\" : " + creature.substr(0, creature.size() - 1) + ",\n";
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("quilvex-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string creature = quilvex::test::ManyAbilityBlocks(0);
  struct Case {
    const char* what;
    std::string bytes;
    double memoryGoal;
  };
  const Case cases[] = {
      {"32 MB of empty lines (refused: no figures)", std::string(kSize, '\n'), kLinesMemoryGoal},
      {"a creature, then empty lines up to 32 MB (processed and saved)",
       creature + std::string(kSize - creature.size(), '\n'), kLinesMemoryGoal},
      {"32 MB of \"\":0, lines, a member each (refused: no figures)",
       ShortestMembers(kSize, "", false), kMembersMemoryGoal},
      {"32 MB of \"\":0, on one line (refused: no figures)", ShortestMembers(kSize, "", true),
       kMembersMemoryGoal},
      {"two creatures, then \"\":0, lines up to 32 MB (processed and saved)",
       ShortestMembers(kSize, AsMember("a", creature) + AsMember("b", creature), false),
       kMembersMemoryGoal},
  };
  bool met = true;
  for (const Case& c : cases) {
    const fs::path file = dir / "x.json";
    Write(file, c.bytes);
    const Measure floor = InChild([&] {
      quilvex::LoadedFile loaded = quilvex::LoadFile(file);
      quilvex::WriteBackup(loaded, dir / "copy", loaded.bytes, false);
    });
    Measure run;
    for (int round = 0; round < 3; ++round) {  // the best of three
      Write(file, c.bytes);
      const Measure m = InChild([&] { quilvex::RunCreatureFile(file, quilvex::RunOptions{}); });
      if (round == 0 || m.seconds < run.seconds) run.seconds = m.seconds;
      if (round == 0 || m.peakGrowth > run.peakGrowth) run.peakGrowth = m.peakGrowth;
    }
    const double memory = static_cast<double>(run.peakGrowth) / static_cast<double>(c.bytes.size());
    const bool ok = run.seconds < kSecondsGoal && memory <= c.memoryGoal;
    met = met && ok;
    std::printf(
        "%s\n  run %.3f s (%.1f times the floor of %.3f s), peak memory +%.1f MB = %.2f "
        "times the file (a plain copy: %.2f times; goal: at most %.1f)  %s\n",
        c.what, run.seconds, run.seconds / floor.seconds, floor.seconds,
        static_cast<double>(run.peakGrowth) / (1024.0 * 1024.0), memory,
        static_cast<double>(floor.peakGrowth) / static_cast<double>(c.bytes.size()), c.memoryGoal,
        ok ? "goal met" : "GOAL MISSED");
  }
  fs::remove_all(dir);
  return met ? 0 : 1;
}
