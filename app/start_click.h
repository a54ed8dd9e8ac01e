// The batch that "Start" runs, apart from the form.
#pragma once

class QAbstractButton;
class QFileDialog;
class QWidget;

namespace quilvex::app {

class Prompts;

// The parts of the window that a batch uses.
struct StartClickControls {
  QWidget& window;           // parent of the boxes
  QFileDialog& openDialog;   // OpenDialog1
  QAbstractButton& start;    // ButtonStart
  QAbstractButton& exit;     // ButtonExit
  QAbstractButton& balance;  // CheckBoxBalance, read before each file
};

// Runs one batch: the dialog; on confirmation both buttons disabled, each selected
// file run with the check box's state at that moment, a refused file reported as
// "Error working with " + its path (the reason in the box's details); then
// "Calculation is finished!" (also after a cancel) and both buttons enabled. An
// error raised by a run ends the batch there: both buttons are enabled again and
// its message is shown in an error box. Raises nothing.
void RunStartClick(const StartClickControls& controls, Prompts& prompts) noexcept;

}  // namespace quilvex::app
