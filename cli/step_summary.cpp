#include "cli/step_summary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "text/text_errors.h"

namespace quilvex::cli {
namespace {

namespace fs = std::filesystem;

std::string CutLine(std::size_t linesLeftOut) {
  return "\n*" + std::to_string(linesLeftOut) +
         " more lines are left out here: GitHub takes at most 1 MiB of a step's summary. "
         "--report FILE writes them all.*\n";
}

std::string NotAdded(const fs::path& path, const std::string& why) {
  return "quilvex-balancer-cli: the report was not added to the step summary " + ShownPath(path) +
         ": " + why;
}

}  // namespace

std::string FittedSummary(std::string_view text, std::uintmax_t already) {
  const std::uintmax_t room = already < kStepSummaryLimit ? kStepSummaryLimit - 1 - already : 0;
  if (text.size() <= room) return std::string(text);
  // The longest line that says so: its count has at most 20 digits.
  const std::size_t cutLine = CutLine(0).size() + 19;
  if (room < cutLine) return {};
  // The first lines that end within the room left beside the cut line.
  const std::size_t end =
      room == cutLine ? std::string_view::npos
                      : text.rfind('\n', static_cast<std::size_t>(room - cutLine - 1));
  const std::size_t kept = end == std::string_view::npos ? 0 : end + 1;
  const std::string_view rest = text.substr(kept);
  return std::string(text.substr(0, kept)) +
         CutLine(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n')));
}

std::optional<std::string> AppendToStepSummary(const fs::path& path, std::string_view text) {
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  const bool existed = fs::exists(status);
  if (existed && !fs::is_regular_file(status)) {
    return NotAdded(path, "it is not a regular file");
  }
  const std::uintmax_t size = existed ? fs::file_size(path, code) : 0;
  if (code) return NotAdded(path, code.message());
  const std::string fitted = FittedSummary(text, size);
  if (fitted.empty()) return NotAdded(path, "it is full (GitHub takes at most 1 MiB)");
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::app);
  if (file) {
    file.write(fitted.data(), static_cast<std::streamsize>(fitted.size()));
    // Closed either way, so that no buffered rest is written after the undoing.
    file.close();
    if (file) return std::nullopt;
  }
  const int error = errno != 0 ? errno : EIO;
  // Whole or not at all: a half table would stand before the next step's text.
  std::error_code undone;
  if (existed) {
    fs::resize_file(path, size, undone);
  } else {
    fs::remove(path, undone);
  }
  return NotAdded(path, std::string(std::strerror(error)) +
                            (undone ? "; part of it may stand at the file's end"
                                    : "; nothing of it was added"));
}

}  // namespace quilvex::cli
