// The program behind each system's entry point.
#pragma once

#include <string>
#include <vector>

namespace quilvex::cli {

// Runs the program with the arguments after its name, in UTF-8 on Windows, and
// returns its exit status.
int Main(const std::vector<std::string>& args);

}  // namespace quilvex::cli
