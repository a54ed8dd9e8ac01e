// Runs the command-line program on Windows with arguments as UTF-16 itself
// gets them, including UTF-16 that no UTF-8 text can hold.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_cli.h"

namespace quilvex::test {

CliResult RunCliWide(const std::vector<std::wstring>& args);

}  // namespace quilvex::test
