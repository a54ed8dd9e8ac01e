// The batch through the command-line program against a group-commit floor:
// for each file, its read, a second name (the backup's, a hard link) and its
// temporary file written; then all the temporaries flushed at once from 8
// threads, each renamed into its file's place, and one flush of the folder.
// That is the least a batch that keeps a backup and never leaves a half-written
// file can ask of the disk. Goal: a median ratio of at most 1.5 over 5 rounds
// of 10,000 files, and over the corpus.
//
//   batch_bench [ROUNDS [FILES]]        generated creature files (5 rounds of 10000)
//   batch_bench --corpus DIR [ROUNDS]   the single-creature files of DIR/MANIFEST.tsv
//
// The two phases take turns, each round starting with the other one, and each
// phase starts from freshly written files, without backups, after a sync, so
// neither pays for the other's writes. Prints both times and their ratio per
// round, then the ratio's minimum, median and maximum.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/typical_creature.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string FileName(std::size_t i) { return "creature" + std::to_string(i) + ".json"; }

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) throw std::runtime_error("cannot write " + path);
    done += static_cast<std::size_t>(n);
  }
}

void WritePlain(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  WriteAll(fd, bytes, path);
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

// Puts the files in the folder as they were at the start, removes every backup
// and gets every dirty page to the disk, so that a phase starts from rest.
void Reset(const fs::path& folder, const std::vector<std::string>& contents) {
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const std::string path = (folder / FileName(i)).string();
    WritePlain(path, contents[i]);
    std::error_code ignored;
    fs::remove(path + "_back", ignored);
  }
  ::sync();
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the CLI on every file, from inside the folder so that the names stay short.
// A refused file (status 1) is part of a real batch; a stopped batch is not.
double TimeCli(const fs::path& folder, std::size_t count) {
  std::vector<std::string> args = {QUILVEX_CLI_PATH, "--quiet"};
  for (std::size_t i = 0; i < count; ++i) args.push_back(FileName(i));
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::chdir(folder.c_str()) != 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = Seconds(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    throw std::runtime_error("the CLI stopped the batch (status " + std::to_string(status) + ")");
  }
  return seconds;
}

// Flushes every descriptor, a share on each of 8 threads.
void SyncAll(const std::vector<int>& fds) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < fds.size();) {
      if (::fsync(fds[i]) != 0) failed = true;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();
  if (failed) throw std::runtime_error("cannot sync a temporary file");
}

double TimeFloor(const fs::path& folder, std::size_t count) {
  const Clock::time_point start = Clock::now();
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) throw std::runtime_error("cannot open " + folder.string());
  std::vector<int> temps;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string path = (folder / FileName(i)).string();
    const std::string bytes = ReadWhole(path);
    if (::link(path.c_str(), (path + "_back").c_str()) != 0) {
      throw std::runtime_error("cannot link " + path);
    }
    const std::string temp = (folder / ("." + FileName(i) + ".tmp")).string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + temp);
    WriteAll(fd, bytes, temp);
    temps.push_back(fd);
  }
  SyncAll(temps);
  for (std::size_t i = 0; i < count; ++i) {
    ::close(temps[i]);
    const std::string path = (folder / FileName(i)).string();
    const std::string temp = (folder / ("." + FileName(i) + ".tmp")).string();
    if (::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot rename " + temp);
  }
  if (::fsync(folderFd) != 0) throw std::runtime_error("cannot sync " + folder.string());
  ::close(folderFd);
  return Seconds(start);
}

std::vector<std::string> GeneratedFiles(std::size_t count) {
  std::vector<std::string> contents;
  for (std::size_t i = 0; i < count; ++i) {
    contents.push_back(quilvex::bench::TypicalCreature(static_cast<int>(i)));
  }
  return contents;
}

// The files the manifest lists as one creature each; the others are refused or
// stop the batch, and a batch is timed only when it runs through.
std::vector<std::string> CorpusFiles(const fs::path& corpus) {
  std::ifstream manifest(corpus / "MANIFEST.tsv");
  if (!manifest) throw std::runtime_error("no " + (corpus / "MANIFEST.tsv").string());
  std::vector<std::string> contents;
  std::string row;
  std::getline(manifest, row);  // the header
  while (std::getline(manifest, row)) {
    std::vector<std::string> fields;
    std::stringstream stream(row);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    if (fields.size() >= 10 && fields[9] == "single") {
      contents.push_back(ReadWhole((corpus / fields[0]).string()));
    }
  }
  return contents;
}

std::size_t Bytes(const std::vector<std::string>& contents) {
  std::size_t bytes = 0;
  for (const std::string& content : contents) bytes += content.size();
  return bytes;
}

int Usage() {
  std::cerr << "usage: batch_bench [ROUNDS [FILES]]\n"
               "       batch_bench --corpus DIR [ROUNDS]\n";
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  int rounds = 5;
  std::vector<std::string> contents;
  try {
    if (!args.empty() && args[0] == "--corpus") {
      if (args.size() < 2 || args.size() > 3) return Usage();
      if (args.size() == 3) rounds = std::atoi(args[2].c_str());
      contents = CorpusFiles(args[1]);
    } else {
      if (args.size() > 2) return Usage();
      if (!args.empty()) rounds = std::atoi(args[0].c_str());
      const int count = args.size() > 1 ? std::atoi(args[1].c_str()) : 10000;
      if (count <= 0) return Usage();
      contents = GeneratedFiles(static_cast<std::size_t>(count));
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  if (rounds <= 0 || contents.empty()) return Usage();

  std::string pattern = (fs::temp_directory_path() / "quilvex-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::cerr << "cannot create a scratch folder\n";
    return 1;
  }
  const fs::path folder = pattern;
  int code = 0;
  try {
    std::printf("%zu files, %zu bytes in all; the floor reads each, links its backup and writes\n"
                "its temporary, flushes them all from 8 threads, renames each, flushes the folder\n",
                contents.size(), Bytes(contents));
    std::printf("round   cli (s)   floor (s)   ratio\n");
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
      double cli = 0.0;
      double floor = 0.0;
      for (int phase = 0; phase < 2; ++phase) {
        Reset(folder, contents);
        if ((phase == 0) == (round % 2 == 1)) {
          cli = TimeCli(folder, contents.size());
        } else {
          floor = TimeFloor(folder, contents.size());
        }
      }
      ratios.push_back(cli / floor);
      std::printf("%5d  %8.3f   %9.3f   %5.2f\n", round, cli, floor, cli / floor);
      std::fflush(stdout);
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    const double median = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2.0;
    std::printf("ratio min %.2f, median %.2f, max %.2f\n", ratios.front(), median, ratios.back());
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    code = 1;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return code;
}
