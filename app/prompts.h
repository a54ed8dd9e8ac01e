// The modal parts of a batch: the open-file dialog and the message boxes. The
// window reaches them only through Prompts, so tests can stand in for them and
// drive a batch without modal windows.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QFileDialog;
class QWidget;

namespace quilvex::app {

class Prompts {
 public:
  virtual ~Prompts() = default;

  // Shows the dialog modally. Returns the full path of every selected file, in the
  // order the dialog reports them, or nothing when the user cancelled.
  virtual std::optional<QStringList> ExecuteOpenDialog(QFileDialog& dialog) = 0;

  // Shows text in a modal box with an OK button;
  // details, when not empty, go into the box's details. Returns once it is closed.
  virtual void ShowMessage(QWidget* parent, const QString& text, const QString& details) = 0;

  // Shows the final box as ShowMessage does; with reportButton, also the button
  // "Open value report". Returns whether that button closed the box.
  virtual bool ShowFinalMessage(QWidget* parent, const QString& text, const QString& details,
                                bool reportButton) = 0;

  // Opens the page in file in the default browser. Returns whether one started.
  virtual bool OpenInBrowser(const QString& file) = 0;

  // Shows the message of an error that ended a batch or the start-up in a modal
  // error box. Returns once it is closed.
  virtual void ShowException(QWidget* parent, const QString& message) = 0;
};

// The real dialog and boxes, shared by every window of the process.
Prompts& ModalPrompts();

}  // namespace quilvex::app
