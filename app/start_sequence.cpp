#include "app/start_sequence.h"

#include <exception>
#include <iterator>
#include <string>

#include "engine/batch.h"
#include "engine/change_report.h"
#include "engine/mod_files.h"

namespace quilvex::app {
namespace {

// The batch's entries for the files chosen: a mod.json stands for its whole
// mod, its creature files in the order the mod lists them.
std::vector<BatchEntry> Entries(const std::vector<std::filesystem::path>& files) {
  std::vector<BatchEntry> entries;
  for (const std::filesystem::path& file : files) {
    if (!IsModDescription(file)) {
      entries.push_back(BatchEntry{file});
      continue;
    }
    std::vector<BatchEntry> mod = ModEntries(file);
    entries.insert(entries.end(), std::make_move_iterator(mod.begin()),
                   std::make_move_iterator(mod.end()));
  }
  return entries;
}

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
    RunBatch(Entries(*files), BatchOptions{}, callbacks);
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
