// Runs the command-line program and collects what it printed.
#pragma once

#include <string>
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

// Runs the CLI with args in folder, as a script run there would.
CliResult RunCliIn(const std::string& folder, const std::vector<std::string>& args);

}  // namespace quilvex::test
