// The main window: the form of app/form1.ui with its two click handlers.
#pragma once

#include <QWidget>

#include "app/prompts.h"
#include "ui_form1.h"

// A plain form, not a dialog: Return clicks only the focused button, Esc closes
// nothing. Its controls are the members that form1.ui declares: OpenDialog1,
// ButtonStart, ButtonExit, GroupBox1, Memo1, CheckBoxBalance.
class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  // prompts shows the dialog and the boxes; tests pass a stand-in.
  explicit TForm1(quilvex::app::Prompts& prompts = quilvex::app::ModalPrompts(),
                  QWidget* parent = nullptr);

 public slots:
  // Runs one batch over the files selected in OpenDialog1.
  void ButtonStartClick();
  // Ends the process at once with exit code 0, without any clean-up.
  void ButtonExitClick();

 private:
  quilvex::app::Prompts& prompts_;
};

// The application's one main form, created by main.cpp.
extern TForm1* Form1;
