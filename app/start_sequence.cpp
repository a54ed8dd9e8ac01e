#include "app/start_sequence.h"

#include <exception>
#include <string>

#include "engine/batch.h"
#include "engine/change_report.h"

namespace quilvex::app {
namespace {

void RunSelection(StartFrontEnd& frontEnd) {
  const std::optional<std::vector<std::filesystem::path>> files = frontEnd.PickFiles();
  std::string report;
  if (files) {
    frontEnd.SetButtonsEnabled(false);
    BatchCallbacks callbacks;
    callbacks.balance = [&frontEnd] { return frontEnd.IsBalanceChecked(); };
    const auto append = [&report](const std::string& line) {
      if (!report.empty()) report += '\n';
      report += line;
    };
    callbacks.fileDone = [&](const std::filesystem::path& path, const RunResult& result) {
      // One line a file, or a creature of a file of several, in batch order.
      for (const std::string& line : FormatRunLines(path, result)) append(line);
      // A file with nothing to compute is no error: its line above tells it.
      if (result.refusal && result.refusal->kind != RefusalKind::kNothingToCompute) {
        frontEnd.ShowMessage(RefusedMessage(path), result.refusal->reason);
      }
    };
    callbacks.passedOver = [&](const std::filesystem::path& path,
                               const std::filesystem::path& first) {
      append(PassedOverMessage(path, first));
    };
    RunBatch(*files, BatchOptions{}, callbacks);
  }
  frontEnd.ShowMessage(kFinishedMessage, report);
  frontEnd.SetButtonsEnabled(true);
}

// An error must not leave an event handler (neither Qt's loop nor a window
// procedure can be unwound through), so it ends here and the window goes on.
void ShowFailure(StartFrontEnd& frontEnd, const char* message) noexcept {
  try {
    frontEnd.SetButtonsEnabled(true);
  } catch (...) {
  }
  try {
    frontEnd.ShowError(std::string(message));
  } catch (...) {
    // Nothing is left that could show it.
  }
}

}  // namespace

void RunStartSequence(StartFrontEnd& frontEnd) noexcept {
  try {
    RunSelection(frontEnd);
  } catch (const std::exception& error) {
    ShowFailure(frontEnd, error.what());
  } catch (...) {
    ShowFailure(frontEnd, kUnknownBatchError);
  }
}

}  // namespace quilvex::app
