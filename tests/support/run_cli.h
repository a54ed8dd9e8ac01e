// Runs the command-line program and collects what it printed.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quilvex::test {

struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The command that runs the CLI with args: a cross-built CLI runs under its
// emulator, as the tests themselves do.
std::vector<std::string> CliCommand(const std::vector<std::string>& args);

CliResult RunCli(const std::vector<std::string>& args);

// Where and with what more in its environment the program runs.
struct CliPlace {
  std::string workingDir;  // empty: the test's own
  std::vector<std::pair<std::string, std::string>> environment{};
};

CliResult RunCli(const std::vector<std::string>& args, const CliPlace& place);

// out without the lines of a mod's warnings ("PATH: CREATURE: warning: ..."),
// which follow a batch's own lines, for tests of those lines alone.
std::string WithoutModWarnings(const std::string& out);

}  // namespace quilvex::test
