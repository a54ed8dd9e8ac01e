#include "app/start_click.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/path_text.h"
#include "app/prompts.h"
#include "app/report_page.h"
#include "app/start_sequence.h"

namespace quilvex::app {
namespace {

// The form's side of a batch: the controls and the prompts, nothing more.
class FormFrontEnd final : public StartFrontEnd {
 public:
  FormFrontEnd(const StartClickControls& controls, Prompts& prompts)
      : controls_(controls), prompts_(prompts) {}

  std::optional<std::vector<std::filesystem::path>> PickFiles() override {
    const std::optional<QStringList> selection = prompts_.ExecuteOpenDialog(controls_.openDialog);
    if (!selection) return std::nullopt;
    std::vector<std::filesystem::path> files;
    files.reserve(static_cast<std::size_t>(selection->size()));
    // The path keeps the entry's bytes, so a box that names it shows the dialog's entry.
    for (const QString& entry : *selection) files.push_back(ToPath(entry));
    return files;
  }

  bool IsBalanceChecked() override { return controls_.balance.isChecked(); }

  void SetButtonsEnabled(bool enabled) override {
    controls_.start.setEnabled(enabled);
    controls_.exit.setEnabled(enabled);
    // A disabled button hands the focus on, to the instruction text in the end;
    // back on Start, Return starts the next batch. While a box is up this makes
    // Start the control the window gives the focus to once it is active again.
    if (enabled) controls_.start.setFocus(Qt::OtherFocusReason);
  }

  void ShowMessage(const std::string& text, const std::string& details) override {
    prompts_.ShowMessage(&controls_.window, BytesToText(text), BytesToText(details));
  }

  void ShowFinalMessage(const std::string& text, const std::string& details,
                        const ReportWriter& report) override {
    const bool open = prompts_.ShowFinalMessage(&controls_.window, BytesToText(text),
                                                BytesToText(details), static_cast<bool>(report));
    if (!open) return;
    const std::filesystem::path page = report();
    if (!prompts_.OpenInBrowser(BytesToText(page.string()))) {
      prompts_.ShowMessage(&controls_.window, BytesToText(ReportNotOpenedMessage(page)), {});
    }
  }

  void ShowError(const std::string& message) override {
    prompts_.ShowException(&controls_.window, BytesToText(message));
  }

 private:
  const StartClickControls& controls_;
  Prompts& prompts_;
};

}  // namespace

void RunStartClick(const StartClickControls& controls, Prompts& prompts) noexcept {
  FormFrontEnd frontEnd(controls, prompts);
  RunStartSequence(frontEnd);
}

}  // namespace quilvex::app
