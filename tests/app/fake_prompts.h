// A stand-in for the modal dialog and boxes: it answers the dialog from a queue
// and writes down every box, with the buttons' states at that moment.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "app/form1.h"
#include "app/prompts.h"

namespace quilvex::test {

struct PromptEvent {
  QString kind;  // "dialog", "message", "browser" or "error"
  bool reportButton = false;  // a final box with "Open value report"
  QString text;
  QString details;
  bool startEnabled = false;
  bool exitEnabled = false;
  const QFileDialog* dialog = nullptr;
  const QWidget* parent = nullptr;
};

class FakePrompts final : public app::Prompts {
 public:
  // The answer to the next dialog: the selected files, or nothing for cancel. A
  // dialog without a queued answer is cancelled and written down as unexpected.
  void QueueSelection(std::optional<QStringList> files) { selections_.push_back(std::move(files)); }
  // The form whose buttons are written down with each event.
  void Watch(const TForm1& form) { form_ = &form; }

  std::optional<QStringList> ExecuteOpenDialog(QFileDialog& dialog) override;
  void ShowMessage(QWidget* parent, const QString& text, const QString& details) override;
  bool ShowFinalMessage(QWidget* parent, const QString& text, const QString& details,
                        bool reportButton) override;
  bool OpenInBrowser(const QString& file) override;
  void ShowException(QWidget* parent, const QString& message) override;

  // Whether the final box is closed by "Open value report" (when it has it),
  // and whether a browser starts for it.
  bool pressReport = false;
  bool browserStarts = true;

  // One line per event: "message Calculation is finished! | start off, exit off".
  QStringList Log() const;
  const std::vector<PromptEvent>& events() const { return events_; }
  void Clear() { events_.clear(); }

  // Runs while a dialog or box "is shown", after the event is written down.
  std::function<void(const PromptEvent&)> whileShown;

 private:
  PromptEvent Record(QString kind, QString text, QString details, const QWidget* parent);

  const TForm1* form_ = nullptr;
  std::deque<std::optional<QStringList>> selections_;
  std::vector<PromptEvent> events_;
};

}  // namespace quilvex::test
