/*
 * Turns report rows into GitHub Actions commands and appends text to the step summary file.
 * Annotations picks an error command by the row's status, then adds a warning command per warning;
 * Command assembles each one, escaping path, title and message so that none of them can end its
 * part of the command early. AppendToStepSummary works apart from these and hands a failure back
 * as a message for the caller to print.
 */
#include "cli/github_format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "text/text_errors.h"

namespace quilvex::cli {
namespace {

std::string Escaped(std::string_view text, bool property) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      // The percent sign is escaped too, so a text that already holds "%0A" becomes "%250A" and is
      // not read as a line break.
      case '%':
        escaped += "%25";
        break;
      case '\r':
        escaped += "%0D";
        break;
      case '\n':
        escaped += "%0A";
        break;
      case ':':
        escaped += property ? "%3A" : ":";
        break;
      case ',':
        escaped += property ? "%2C" : ",";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string Command(const char* kind, const ReportRow& row, std::size_t line, const char* title,
                    std::string_view message) {
  return std::string("::") + kind + " file=" + EscapedProperty(row.annotatedPath) +
         ",line=" + std::to_string(line) + ",title=" + EscapedProperty(title) +
         "::" + EscapedData(message);
}

}  // namespace

std::string EscapedData(std::string_view text) { return Escaped(text, false); }
std::string EscapedProperty(std::string_view text) { return Escaped(text, true); }

std::vector<std::string> Annotations(const ReportRow& row, bool check, bool quiet) {
  std::vector<std::string> lines;
  switch (row.status) {
    case RowStatus::kRefused:
      lines.push_back(Command("error", row, row.line, "Refused", row.notes.front()));
      break;
    case RowStatus::kNotReached:
      lines.push_back(Command("error", row, row.line, "Batch stopped", row.notes.front()));
      break;
    case RowStatus::kWouldChange:
      if (check)
        lines.push_back(Command("error", row, row.changedLine, "Out of date", row.changes));
      break;
    default:
      break;
  }
  // Quiet drops only the warnings; an error found above is still returned.
  if (quiet) return lines;
  for (const std::string& warning : row.warnings) {
    lines.push_back(Command("warning", row, row.line, "Warning", warning));
  }
  return lines;
}

std::optional<std::string> AppendToStepSummary(const std::filesystem::path& path,
                                               std::string_view text) {
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::app);
  if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes what the stream still buffers, so a full disk may show only here; the state is
  // tested once more before success is returned.
  if (file) file.close();
  if (file) return std::nullopt;
  const int error = errno != 0 ? errno : EIO;
  return "quilvex-balancer-cli: the report could not be added to the step summary " +
         ShownPath(path) + " (" + std::strerror(error) + ")";
}

}  // namespace quilvex::cli
