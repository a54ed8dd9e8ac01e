// Runs of the CLI, shared by the benchmarks that time them: a scratch folder,
// the corpus copied under short names (the files whose error stops a batch
// left out, taken several times over), one program run timed, and the median
// of the rounds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quilvex::bench {

struct Run {
  double seconds = 0;    // by the clock
  double processor = 0;  // user and system time of the program
  int status = -1;
  std::string errors;  // what it wrote on stderr
};

// A folder of its own under the temporary folder, removed with all it holds.
class ScratchFolder {
 public:
  ScratchFolder();  // raises when it cannot be made
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs args from inside folder, stdout to /dev/null, stderr kept.
Run RunIn(const std::filesystem::path& folder, std::vector<std::string> args);

// Copies every .json file of corpus, in the order of their paths, as 0000.json, ...
std::vector<std::string> CopyCorpus(const std::filesystem::path& corpus,
                                    const std::filesystem::path& folder);

// Leaves out the files whose error stops the batch, one by one as they come;
// returns how many.
std::size_t DropStoppingFiles(const std::filesystem::path& folder, const std::string& cli,
                              std::vector<std::string>& names);

// The corpus' files in folder that a batch runs through, `copies` times over
// (each copy from a folder of its own), for a run long enough to time on a
// shared machine; prints how many there are and how many were left out.
std::vector<std::string> CorpusCopies(const std::filesystem::path& corpus,
                                      const std::filesystem::path& folder, const std::string& cli,
                                      int copies);

double Median(std::vector<double> values);

}  // namespace quilvex::bench
