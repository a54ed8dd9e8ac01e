// The main window: the form of app/form1.ui with its two click handlers.
#pragma once

#include <QWidget>

#include "app/prompts.h"
#include "ui_form1.h"

class QFileDialog;

// A plain form, not a dialog: Return clicks only the focused button, Esc closes
// nothing. Its controls are the members that form1.ui declares: ButtonStart,
// ButtonExit, GroupBox1, Memo1, CheckBoxBalance; the open-file dialog is
// OpenDialog1().
class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  // prompts shows the dialog and the boxes; tests pass a stand-in.
  explicit TForm1(quilvex::app::Prompts& prompts = quilvex::app::ModalPrompts(),
                  QWidget* parent = nullptr);

  // The open-file dialog, built on the first call and kept while the form lives,
  // so that it opens where the last choice was made.
  QFileDialog& OpenDialog1();

 public slots:
  // Runs one batch over the files selected in OpenDialog1().
  void ButtonStartClick();
  // Ends the process at once with exit code 0, without any clean-up.
  void ButtonExitClick();

 private:
  quilvex::app::Prompts& prompts_;
  QFileDialog* openDialog_ = nullptr;  // owned by the form once built
};
