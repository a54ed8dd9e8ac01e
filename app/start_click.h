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

// Runs one batch (RunStartSequence) with the form's controls, the dialog and the
// boxes shown through prompts. Raises nothing.
void RunStartClick(const StartClickControls& controls, Prompts& prompts) noexcept;

}  // namespace quilvex::app
