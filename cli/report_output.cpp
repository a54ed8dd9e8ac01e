/*
 * Writes lines to a stream and flushes after each, keeping the first failure in the ReportOutput
 * instead of throwing, so the batch runs on and main can turn the failure into its exit status.
 */
#include "cli/report_output.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include "cli/runner_text.h"

namespace quilvex::cli {

void IgnoreBrokenPipes() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

namespace {

void Write(ReportOutput& out, std::string_view line) {
  // Cleared so that an errno left by an earlier call is not blamed for this write; where the
  // failed call sets none, EIO keeps error from staying 0.
  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), out.stream) == line.size() &&
                       std::fputc('\n', out.stream) != EOF && std::fflush(out.stream) == 0;
  if (written) return;
  if (out.error == 0) out.error = errno != 0 ? errno : EIO;
  // A stream in error takes nothing more; the next line gets its own try.
  std::clearerr(out.stream);
}

}  // namespace

void WriteLine(ReportOutput& out, std::string_view line) {
  if (out.toRunner) {
    Write(out, RunnerSafe(line));
  } else {
    Write(out, line);
  }
}

void WriteCommand(ReportOutput& out, std::string_view command) { Write(out, command); }

std::string LostReportMessage(const ReportOutput& out, std::string_view name) {
  return "quilvex-balancer-cli: the report could not be written to " + std::string(name) + " (" +
         std::strerror(out.error) + "), so some of its lines are lost";
}

}  // namespace quilvex::cli
