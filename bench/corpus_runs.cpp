/*
 * Prepares and times child runs of a program over a scratch copy of the corpus. CopyCorpus fills
 * the folder and gives the short names, DropStoppingFiles runs the CLI through RunIn until a batch
 * gets to its end, and CorpusCopies chains the two and multiplies what is left. The names are
 * relative to the folder, which works because RunIn changes to it before starting the program.
 * Failures are raised as exceptions, so the caller has to clear the folder itself or hold it in a
 * ScratchFolder.
 */
#include "bench/corpus_runs.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace quilvex::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "quilvex-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a scratch folder");
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

// args is taken by value because execv wants writable char pointers: argv points into these
// strings and ends with the null that execv requires. The stderr file has one fixed name per
// folder and is truncated by each run, so runs in the same folder must follow one another.
Run RunIn(const fs::path& folder, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const fs::path errorsFile = folder / ".stderr";
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The stderr file is opened before chdir, so a relative folder still resolves as it does in
    // the parent. execv searches no PATH, and a relative program path is taken from inside folder.
    if (null < 0 || err < 0 || ::chdir(folder.c_str()) != 0 || ::dup2(null, 1) < 0 ||
        ::dup2(err, 2) < 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const auto Seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  run.processor = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  // A program ended by a signal counts as 128 and one that could not be started as 127; both are
  // above the 2 that DropStoppingFiles takes for a stopped batch.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  std::ifstream in(errorsFile);
  run.errors.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

std::vector<std::string> CopyCorpus(const fs::path& corpus, const fs::path& folder) {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      sources.push_back(entry.path());
  }
  // Directory iteration has no set order; sorting ties each number to the same file from run to
  // run.
  std::sort(sources.begin(), sources.end());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%04zu.json", i);
    fs::copy_file(sources[i], folder / name);
    // copy_file carries the source's permissions over, so a read-only corpus file would otherwise
    // give a read-only copy.
    fs::permissions(folder / name, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add);
    names.push_back(name);
  }
  return names;
}

std::size_t DropStoppingFiles(const fs::path& folder, const std::string& cli,
                              std::vector<std::string>& names) {
  // The error that stopped it names the file first: "NNNN.json: ..." or "NNNN.json, line ...".
  const std::regex stoppedAt(R"(^([0-9]{4}\.json)[,:])");
  std::size_t dropped = 0;
  for (;;) {
    std::vector<std::string> args = {cli, "--check", "--quiet"};
    args.insert(args.end(), names.begin(), names.end());
    const Run run = RunIn(folder, args);
    if (run.status != 2) {
      if (run.status > 2) throw std::runtime_error("the CLI did not run: " + run.errors);
      return dropped;
    }
    std::string stopped;
    std::istringstream lines(run.errors);
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      // The last matching line wins, as earlier ones may tell of files that were refused without
      // stopping the batch.
      if (std::regex_search(line, match, stoppedAt)) stopped = match[1].str();
    }
    const auto at = std::find(names.begin(), names.end(), stopped);
    if (at == names.end()) throw std::runtime_error("the batch stopped at an unknown file");
    names.erase(at);
    ++dropped;
  }
}

std::vector<std::string> CorpusCopies(const fs::path& corpus, const fs::path& folder,
                                      const std::string& cli, int copies) {
  std::vector<std::string> names = CopyCorpus(corpus, folder);
  if (names.empty()) throw std::runtime_error("no .json file in " + corpus.string());
  const std::size_t all = names.size();
  const std::size_t dropped = DropStoppingFiles(folder, cli, names);
  const std::size_t kept = names.size();
  // Counting starts at 1 because the files in folder itself are the first copy: 3 files with
  // copies = 5 give 15 names. kept is fixed beforehand, since names grows inside the loop.
  for (int copy = 1; copy < copies; ++copy) {
    const std::string sub = "copy" + std::to_string(copy);
    fs::create_directory(folder / sub);
    for (std::size_t i = 0; i < kept; ++i) {
      fs::copy_file(folder / names[i], folder / sub / names[i]);
      names.push_back(sub + "/" + names[i]);
    }
  }
  std::printf("%zu of the corpus' %zu files (%zu left out: their error stops the batch), %d times\n",
              kept, all, dropped, copies);
  return names;
}

// Needs at least one value. {3, 1, 2} gives 2; {1, 2, 3, 4} gives the mean of the middle two, 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace quilvex::bench
