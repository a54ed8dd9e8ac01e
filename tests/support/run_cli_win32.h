// Runs the command-line program on Windows with arguments as UTF-16 itself
// gets them, including UTF-16 that no UTF-8 text can hold.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_cli.h"

namespace quilvex::test {

CliResult RunCliWide(const std::vector<std::wstring>& args);

// Runs the command-line program through cmd /c, which hands arguments on as they
// were typed (wildcards included): cmd.exe /c "CLI" arguments.
CliResult RunCliThroughCmd(const std::wstring& arguments);

}  // namespace quilvex::test
