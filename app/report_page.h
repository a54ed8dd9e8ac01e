// The value report that the final box opens: a page in a new file of the user's
// temporary folder, and what the box says when no browser shows it.
#pragma once

#include <filesystem>
#include <string>

namespace quilvex::app {

// Writes page to a new file "quilvex-value-report-N.html" (the first N whose name
// is free) in the temporary folder and returns its path; raises FileError when
// it cannot.
std::filesystem::path WriteReportPage(const std::string& page);

// What the window says when no browser could be started for the report at page.
std::string ReportNotOpenedMessage(const std::filesystem::path& page);

}  // namespace quilvex::app
