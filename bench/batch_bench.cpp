// The batch through the command-line program against the least any such tool
// must do: copy each file twice, once to its backup and once over itself.
//
//   batch_bench [FILES]   (10000 generated creature files by default)
//
// Prints both times and their ratio. Each measurement starts from freshly
// written files in a scratch folder, which is removed at the end.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/typical_creature.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string FileName(int i) { return "creature" + std::to_string(i) + ".json"; }

void WriteWhole(const std::string& path, const std::string& bytes, bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) throw std::runtime_error("cannot write " + path);
    done += static_cast<std::size_t>(n);
  }
  if (sync && ::fsync(fd) != 0) throw std::runtime_error("cannot sync " + path);
  ::close(fd);
}

std::string ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  std::string bytes;
  char buffer[1 << 14];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void WriteFiles(const fs::path& folder, int count) {
  for (int i = 0; i < count; ++i) {
    WriteWhole((folder / FileName(i)).string(), quilvex::bench::TypicalCreature(i), false);
  }
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the CLI on every file, from inside the folder so that the names stay short.
double TimeCli(const fs::path& folder, int count) {
  std::vector<std::string> args = {QUILVEX_CLI_PATH};
  for (int i = 0; i < count; ++i) args.push_back(FileName(i));
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::chdir(folder.c_str()) != 0 || ::dup2(null, 1) < 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = Seconds(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the CLI did not process every file (status " +
                             std::to_string(status) + ")");
  }
  return seconds;
}

double TimePlainCopies(const fs::path& folder, int count, bool sync) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) {
    const std::string path = (folder / FileName(i)).string();
    const std::string bytes = ReadWhole(path);
    WriteWhole(path + "_back", bytes, sync);
    WriteWhole(path, bytes, sync);
  }
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  if (count <= 0) {
    std::cerr << "usage: batch_bench [FILES]\n";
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
    WriteFiles(folder, count);
    const double cli = TimeCli(folder, count);
    WriteFiles(folder, count);
    const double plain = TimePlainCopies(folder, count, false);
    WriteFiles(folder, count);
    const double synced = TimePlainCopies(folder, count, true);

    std::printf("files: %d of %zu bytes (the first)\n", count,
                quilvex::bench::TypicalCreature(0).size());
    std::printf("quilvex-balancer-cli:                     %8.3f s\n", cli);
    std::printf("plain copy twice (backup and rewrite):    %8.3f s\n", plain);
    std::printf("ratio:                                    %8.2f\n", cli / plain);
    // The CLI makes every save durable; this shows how much of its time that is.
    std::printf("plain copy twice, each copy fsync'ed:     %8.3f s (ratio %.2f)\n", synced,
                cli / synced);
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    code = 1;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return code;
}
