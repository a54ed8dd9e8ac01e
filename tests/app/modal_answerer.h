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

  // Adds a step that expects a file dialog, writes down its folder, types text into
  // its file name field and presses Return.
  ModalAnswerer& ThenTypeIntoFileDialog(const QString& text);
  // Adds a step that expects a file dialog, writes down its folder and presses Esc.
  ModalAnswerer& ThenCancelFileDialog();
  // Adds a step that expects a message box, writes down "box ICON: TEXT" (and
  // " [details: DETAILS]") and clicks its OK button.
  ModalAnswerer& ThenReadMessageBox();

 private:
  void Tick();
  void Unexpected(QWidget& modal);

  QTimer timer_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QWidget* handling_ = nullptr;  // the window a step is answering right now
  QStringList log_;
};

// The icon of a box as a word: "information", "error", "none", ...
QString IconName(QMessageBox::Icon icon);

}  // namespace quilvex::test
