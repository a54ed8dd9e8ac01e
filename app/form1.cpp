#include "app/form1.h"

#include <unistd.h>

#include <QPoint>
#include <QString>
#include <QVariant>

#include "app/instruction_text.h"
#include "app/start_click.h"

TForm1::TForm1(quilvex::app::Prompts& prompts, QWidget* parent)
    : QWidget(parent), prompts_(prompts) {
  setupUi(this);
  Memo1->setPlainText(QString::fromUtf8(quilvex::app::kInstructionText));
  // uic keeps only the size of the form's geometry; its position is stored beside it.
  move(property("openPosition").toPoint());
}

void TForm1::ButtonStartClick() {
  quilvex::app::RunStartClick({*this, *OpenDialog1, *ButtonStart, *ButtonExit, *CheckBoxBalance},
                              prompts_);
}

void TForm1::ButtonExitClick() { ::_exit(0); }
