#include "app/start_click.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QString>
#include <QWidget>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/batch.h"
#include "engine/change_report.h"
#include "app/path_text.h"
#include "app/prompts.h"

namespace quilvex::app {
namespace {

void SetButtonsEnabled(const StartClickControls& controls, bool enabled) {
  controls.start.setEnabled(enabled);
  controls.exit.setEnabled(enabled);
}

void RunSelection(const StartClickControls& controls, Prompts& prompts) {
  const std::optional<QStringList> selection = prompts.ExecuteOpenDialog(controls.openDialog);
  QStringList report;
  if (selection) {
    SetButtonsEnabled(controls, false);
    std::vector<std::filesystem::path> files;
    files.reserve(static_cast<std::size_t>(selection->size()));
    for (const QString& entry : *selection) files.push_back(ToPath(entry));

    BatchCallbacks callbacks;
    callbacks.balance = [&controls] { return controls.balance.isChecked(); };
    callbacks.fileDone = [&](const std::filesystem::path& path, const RunResult& result) {
      report.append(BytesToText(FormatChangeLine(path, result.changes, result.reason)));
      if (result.code == 0) return;
      // ToText gives back the dialog's own entry: the path went through ToPath intact.
      prompts.ShowMessage(&controls.window, BytesToText(RefusedMessage(path)),
                          BytesToText(result.reason));
    };
    callbacks.passedOver = [&](const std::filesystem::path& path,
                               const std::filesystem::path& first) {
      report.append(BytesToText(PassedOverMessage(path, first)));
    };
    RunBatch(files, callbacks);
  }
  // The details tell, one line a file in batch order, what the batch changed.
  prompts.ShowMessage(&controls.window, QString::fromUtf8(kFinishedMessage),
                      report.join(QLatin1Char('\n')));
  SetButtonsEnabled(controls, true);
}

// What happens to an exception that leaves an event
// handler: Qt does not let one leave a slot, so it ends here.
void ShowFailure(const StartClickControls& controls, Prompts& prompts, const QString& message) {
  SetButtonsEnabled(controls, true);
  try {
    prompts.ShowException(&controls.window, message);
  } catch (...) {
    // Nothing is left that could show it; the window goes on.
  }
}

}  // namespace

void RunStartClick(const StartClickControls& controls, Prompts& prompts) noexcept {
  try {
    RunSelection(controls, prompts);
  } catch (const std::exception& error) {
    ShowFailure(controls, prompts, BytesToText(error.what()));
  } catch (...) {
    ShowFailure(controls, prompts, QStringLiteral("An unknown error ended the batch."));
  }
}

}  // namespace quilvex::app
