#include "app/report_page.h"

#include <system_error>

#include "files/text_file.h"
#include "text/text_errors.h"

namespace quilvex::app {

std::filesystem::path WriteReportPage(const std::string& page) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = std::filesystem::path(".");
  // Each report of the session is a file of its own: a browser may still show
  // an earlier one.
  for (unsigned n = 1;; ++n) {
    const std::filesystem::path path =
        folder / ("quilvex-value-report-" + std::to_string(n) + ".html");
    const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
    // A name that cannot be looked at is tried: the write tells why it fails.
    if (type != std::filesystem::file_type::not_found &&
        type != std::filesystem::file_type::none) {
      continue;
    }
    WriteWholeFile(path, page);
    return path;
  }
}

std::string ReportNotOpenedMessage(const std::filesystem::path& page) {
  return "No browser could be started for the value report. It is in " + ShownPath(page);
}

}  // namespace quilvex::app
