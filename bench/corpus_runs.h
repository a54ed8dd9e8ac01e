// Runs of the CLI over the real corpus, shared by the benchmarks that time them:
// the corpus copied under short names, the files whose error stops a batch
// left out, one program run timed, and the median of the rounds.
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

// Runs args from inside folder, stdout to /dev/null, stderr kept.
Run RunIn(const std::filesystem::path& folder, std::vector<std::string> args);

// Copies every .json file of corpus, in the order of their paths, as 0000.json, ...
std::vector<std::string> CopyCorpus(const std::filesystem::path& corpus,
                                    const std::filesystem::path& folder);

// Leaves out the files whose error stops the batch, one by one as they come;
// returns how many.
std::size_t DropStoppingFiles(const std::filesystem::path& folder, const std::string& cli,
                              std::vector<std::string>& names);

double Median(std::vector<double> values);

}  // namespace quilvex::bench
