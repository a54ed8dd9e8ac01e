// The program behind each system's entry point.
#pragma once

#include <string>
#include <vector>

namespace quilvex::cli {

// The exit status of a command line the program cannot take, as sysexits has it.
inline constexpr int kUsage = 64;

// Runs the program with the arguments after its name, in UTF-8 on Windows, and
// returns its exit status.
int Main(const std::vector<std::string>& args);

}  // namespace quilvex::cli
