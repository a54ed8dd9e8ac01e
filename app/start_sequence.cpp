#include "app/start_sequence.h"

#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "app/report_page.h"
#include "engine/batch.h"
#include "engine/change_report.h"
#include "engine/common_folder.h"
#include "engine/mod_files.h"
#include "report/mod_checks.h"
#include "report/report_formats.h"
#include "report/report_rows.h"
#include "text/text_errors.h"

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

// What the final box tells of one file, kept until the folder the batch's files
// have in common is known.
struct Told {
  std::filesystem::path path;
  RunResult result;             // when it ran
  std::filesystem::path first{};  // when it was passed over: the file it is
  bool passedOver = false;
};

std::string Counted(int count, const char* what) { return std::to_string(count) + " " + what; }

// "31 files: 1 processed, 30 refused, 0 with nothing to compute".
std::string CountsLine(const BatchSummary& summary) {
  const int files = summary.processed + summary.refused + summary.nothingToCompute;
  return Counted(files, files == 1 ? "file: " : "files: ") + Counted(summary.processed, "processed, ") +
         Counted(summary.refused, "refused, ") +
         Counted(summary.nothingToCompute, "with nothing to compute");
}

// The final box's details: the counts, the folder once, then a line a file (or a
// creature of a file of several) in batch order, named from that folder.
std::string FinalDetails(const BatchSummary& summary, const std::vector<Told>& told,
                         const std::filesystem::path& folder) {
  std::string details = CountsLine(summary);
  const auto append = [&details](const std::string& line) {
    details += '\n';
    details += line;
  };
  if (!folder.empty()) append("Folder: " + ShownPath(folder));
  for (const Told& file : told) {
    const std::filesystem::path path = PathFrom(folder, file.path);
    if (file.passedOver) {
      append(PassedOverMessage(path, PathFrom(folder, file.first)));
      continue;
    }
    for (const std::string& line : FormatRunLines(path, file.result)) append(line);
  }
  return details;
}

void RunSelection(StartFrontEnd& frontEnd) {
  const std::optional<std::vector<std::filesystem::path>> files = frontEnd.PickFiles();
  if (!files) {
    frontEnd.ShowFinalMessage(kFinishedMessage, {}, {});
    frontEnd.SetButtonsEnabled(true);
    return;
  }
  frontEnd.SetButtonsEnabled(false);
  std::vector<Told> told;
  // The report's rows, made as each run returns: the page shows this run's values.
  auto rows = std::make_shared<std::vector<cli::ReportRow>>();
  BatchCallbacks callbacks;
  bool balanced = false;  // as the box read it last, as --balance is read for the report
  callbacks.balance = [&frontEnd, &balanced] { return balanced = frontEnd.IsBalanceChecked(); };
  callbacks.fileDone = [&](const std::filesystem::path& path, const RunResult& result) {
    std::vector<cli::ReportRow> more = cli::RowsOfRun(path, result, cli::RunKind::kWrite);
    rows->insert(rows->end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
    told.push_back(Told{path, result});
    // A file with nothing to compute is no error: its line in the final box tells it.
    if (result.refusal && result.refusal->kind != RefusalKind::kNothingToCompute) {
      frontEnd.ShowMessage(RefusedMessage(path), result.refusal->reason);
    }
  };
  callbacks.passedOver = [&](const std::filesystem::path& path,
                             const std::filesystem::path& first) {
    told.push_back(Told{path, {}, first, true});
  };
  const BatchSummary summary = RunBatch(Entries(*files), BatchOptions{}, callbacks);
  // The files chosen count too: a mod.json makes the mod's folder the common one.
  std::vector<std::filesystem::path> paths = *files;
  for (const Told& file : told) paths.push_back(file.path);
  const std::string details = FinalDetails(summary, told, CommonFolder(paths));
  // The page tells what --report tells of the batch: a mod's warnings too.
  cli::AddModWarnings(*rows, balanced);
  ReportWriter report;
  if (summary.processed > 0) {
    report = [rows] { return WriteReportPage(cli::HtmlReport(*rows)); };
  }
  frontEnd.ShowFinalMessage(kFinishedMessage, details, report);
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
