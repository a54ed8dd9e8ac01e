// The command line of quilvex-balancer-cli.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quilvex::cli {

enum class Mode {
  kRun,     // process the files and write them
  kDryRun,  // read and compute as a run would, write nothing, tell what would change
  kCheck,   // as kDryRun, but tell only the files that would change, for a mod's CI
};

// A name on the command line: a creature file, or with --mod a whole mod.
struct Name {
  std::filesystem::path path;
  bool mod = false;  // a mod's folder or its mod.json
};

// How the lines on stdout speak: to a person, or to GitHub Actions as well.
enum class OutputFormat { kPlain, kGithub };

struct Options {
  Mode mode = Mode::kRun;
  bool balance = false;
  bool quiet = false;  // only errors and refusals
  bool explain = false;  // each creature's line followed by why its values are what they are
  std::vector<Name> names;  // in the order given
  std::optional<std::filesystem::path> report;  // --report FILE: .csv, .md, .html or .json
  OutputFormat format = OutputFormat::kPlain;
  // --tolerance PERCENT (with --check), in hundredths of a per cent: 2.5 % is 250.
  std::optional<std::int64_t> tolerance;
  std::optional<std::size_t> maxWarnings;  // --max-warnings N
};


enum class Parse { kRun, kHelp, kVersion, kUsageError };

struct ParseResult {
  Parse outcome = Parse::kRun;
  Options options;
  std::string error;  // for kUsageError
};

extern const char* const kUsageText;

// Reads the arguments after the program name.
ParseResult ParseArguments(const std::vector<std::string>& args);

}  // namespace quilvex::cli
