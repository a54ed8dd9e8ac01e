// --mod against naming the same files: a mod of 10,000 generated creature files
// in one folder (where a walk that lists the folder for each entry costs the
// square of the files) through the CLI with --dry-run --mod ., and with the
// files named in the list's order. The mod must cost at most twice the names
// (the median ratio of the rounds, measured in the same run).
//
//   mod_bench [ROUNDS [FILES]]   (5 rounds of 10000 files)
//
// The two runs take turns, each round starting with the other. Prints each
// processor time and ratio, then the median ratio; exits 1 when it is above 2.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/corpus_runs.h"
#include "bench/typical_creature.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMostRatio = 2.0;

// Processor time (user and system) of the CLI with args in folder; processor
// time, not the clock's: on a machine that others share, a run waiting for a
// processor is not slower.
double TimeRun(const fs::path& folder, const std::vector<std::string>& args) {
  const quilvex::bench::Run run = quilvex::bench::RunIn(folder, args);
  if (run.status != 0) {
    throw std::runtime_error("the CLI did not process every file (status " +
                             std::to_string(run.status) + "): " + run.errors);
  }
  return run.processor;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const int count = argc > 2 ? std::atoi(argv[2]) : 10000;
  if (argc > 3 || rounds <= 0 || count <= 0) {
    std::cerr << "usage: mod_bench [ROUNDS [FILES]]\n";
    return 64;
  }
  int code = 0;
  try {
    const quilvex::bench::ScratchFolder scratch;
    const fs::path& folder = scratch.path();
    fs::create_directories(folder / "Content" / "config");
    std::vector<std::string> named = {QUILVEX_CLI_PATH, "--dry-run", "--quiet"};
    std::string list;
    for (int i = 0; i < count; ++i) {
      const std::string name = "creature" + std::to_string(i);
      std::ofstream(folder / "Content" / "config" / (name + ".json"), std::ios::binary)
          << quilvex::bench::TypicalCreature(i);
      // Half the entries as mods write them, without ".json".
      list += (i == 0 ? "\n\t\t\"config/" : ",\n\t\t\"config/") + name +
              (i % 2 == 0 ? "\"" : ".json\"");
      named.push_back("Content/config/" + name + ".json");
    }
    std::ofstream(folder / "mod.json", std::ios::binary)
        << "{\n\t\"name\" : \"Bench\",\n\t\"creatures\" : [" << list << "\n\t]\n}\n";
    const std::vector<std::string> mod = {QUILVEX_CLI_PATH, "--dry-run", "--quiet", "--mod", "."};
    std::printf("%d files in one folder; --dry-run with the files named, then --mod .\n", count);
    std::printf("round   named (s)   --mod (s)  ratio\n");
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      double names = 0;
      double walk = 0;
      if (round % 2 == 0) {
        names = TimeRun(folder, named);
        walk = TimeRun(folder, mod);
      } else {
        walk = TimeRun(folder, mod);
        names = TimeRun(folder, named);
      }
      ratios.push_back(walk / names);
      std::printf("%5d  %10.3f  %10.3f  %5.2f\n", round + 1, names, walk, walk / names);
      std::fflush(stdout);
    }
    const double median = quilvex::bench::Median(ratios);
    std::printf("median ratio %.2f (at most %.2f)\n", median, kMostRatio);
    if (median > kMostRatio) code = 1;
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    code = 1;
  }
  return code;
}
