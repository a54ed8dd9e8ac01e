/*
 * Plays the modal dialog and boxes without opening a window. Each call becomes an event that holds
 * the button states of the watched form, is stored, and is then passed to whileShown if a test has
 * set it. The answers come from what the test prepared: the queue for dialogs, two flags for the
 * final box and the browser. Log() turns the stored events into lines to compare.
 */
#include "tests/app/fake_prompts.h"

#include <QPushButton>

namespace quilvex::test {

PromptEvent FakePrompts::Record(QString kind, QString text, QString details,
                                const QWidget* parent) {
  PromptEvent event;
  event.kind = std::move(kind);
  event.text = std::move(text);
  event.details = std::move(details);
  event.parent = parent;
  // With no watched form both states stay false, which Log() prints as "start off, exit off".
  if (form_ != nullptr) {
    event.startEnabled = form_->ButtonStart->isEnabled();
    event.exitEnabled = form_->ButtonExit->isEnabled();
  }
  return event;
}

std::optional<QStringList> FakePrompts::ExecuteOpenDialog(QFileDialog& dialog) {
  PromptEvent event = Record(QStringLiteral("dialog"), {}, {}, dialog.parentWidget());
  event.dialog = &dialog;
  std::optional<QStringList> answer;
  // A queued cancel and an empty queue both return no value; only the event's text tells them
  // apart.
  if (selections_.empty()) {
    event.text = QStringLiteral("(unexpected: no answer queued)");
  } else {
    answer = selections_.front();
    selections_.pop_front();
  }
  events_.push_back(event);
  if (whileShown) whileShown(event);
  return answer;
}

void FakePrompts::ShowMessage(QWidget* parent, const QString& text, const QString& details) {
  events_.push_back(Record(QStringLiteral("message"), text, details, parent));
  if (whileShown) whileShown(events_.back());
}

bool FakePrompts::ShowFinalMessage(QWidget* parent, const QString& text, const QString& details,
                                   bool reportButton) {
  events_.push_back(Record(QStringLiteral("message"), text, details, parent));
  events_.back().reportButton = reportButton;
  if (whileShown) whileShown(events_.back());
  // pressReport counts only for a box that offers the button, so it may stay set across boxes
  // without one.
  return reportButton && pressReport;
}

bool FakePrompts::OpenInBrowser(const QString& file) {
  events_.push_back(Record(QStringLiteral("browser"), file, {}, nullptr));
  if (whileShown) whileShown(events_.back());
  return browserStarts;
}

void FakePrompts::ShowException(QWidget* parent, const QString& message) {
  events_.push_back(Record(QStringLiteral("error"), message, {}, parent));
  if (whileShown) whileShown(events_.back());
}

QStringList FakePrompts::Log() const {
  QStringList log;
  for (const PromptEvent& event : events_) {
    QString line = event.kind;
    if (!event.text.isEmpty()) line += QLatin1Char(' ') + event.text;
    line += QStringLiteral(" | start %1, exit %2")
                .arg(event.startEnabled ? QStringLiteral("on") : QStringLiteral("off"),
                     event.exitEnabled ? QStringLiteral("on") : QStringLiteral("off"));
    log << line;
  }
  return log;
}

}  // namespace quilvex::test
