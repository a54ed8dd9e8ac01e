// Answers real modal windows as a person would: a repeating 10 ms timer looks at
// QApplication::activeModalWidget() and hands it to the next step.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QFileDialog;
class QWidget;

namespace quilvex::test {

class ModalAnswerer : public QObject {
 public:
  using Step = std::function<void(QWidget& modal)>;

  // Starts answering at once; a modal window beyond the last step is rejected and
  // written down as unexpected.
  explicit ModalAnswerer(QObject* parent = nullptr);

  // Adds a step: the next modal window met is handed to step.
  ModalAnswerer& Then(Step step);

  bool AllStepsTaken() const { return next_ == steps_.size(); }
  // What was met and done, one line each; the steps below write into it.
  QStringList& log() { return log_; }
  // What went wrong on the way (a wait that ran out), apart from the log.
  const QStringList& problems() const { return problems_; }
  // Everything, for a failure message.
  QString Report() const;

  // Adds a step that expects a file dialog, writes down its folder, types text into
  // its file name field once the dialog lists the typed files of its folder, and
  // presses Return.
  ModalAnswerer& ThenTypeIntoFileDialog(const QString& text);
  // Adds a step that expects a file dialog, writes down its folder, clicks the
  // entry name once the list shows it, and clicks Open.
  ModalAnswerer& ThenClickInFileDialog(const QString& name);
  // Adds a step that expects a file dialog, writes down its folder and presses Esc.
  ModalAnswerer& ThenCancelFileDialog();
  // Adds a step that expects a message box, writes down "box ICON: TEXT" (and
  // " [details: DETAILS]") and clicks its OK button.
  ModalAnswerer& ThenReadMessageBox();
  // Adds a step that writes down a message box as ThenReadMessageBox does, presses
  // "Show Details..." when asked to, then key on the focused widget, and writes
  // down "closed by BUTTON" or "the box stayed open" (and closes it with OK). look,
  // when given, sees the box just before the key.
  ModalAnswerer& ThenPressOnMessageBox(Qt::Key key, bool showDetailsFirst,
                                       std::function<void(QMessageBox&)> look = {});

 private:
  void Tick();
  void Unexpected(QWidget& modal);
  // Writes down the box; nothing (and the window rejected) when modal is none.
  QMessageBox* ReadBox(QWidget& modal);
  // Writes down the dialog's folder; nothing (and the window rejected) when modal
  // is no file dialog.
  QFileDialog* ReadFileDialog(QWidget& modal);

  QTimer timer_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QWidget* handling_ = nullptr;  // the window a step is answering right now
  QStringList log_;
  QStringList problems_;
};

// The icon of a box as a word: "information", "error", "none", ...
QString IconName(QMessageBox::Icon icon);

}  // namespace quilvex::test
