#include "app/form1.h"

#include <unistd.h>

#include <QFileDialog>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QVariant>

#include "app/group_box_frame.h"
#include "app/instruction_text.h"
#include "app/open_dialog.h"
#include "app/start_click.h"

namespace {

// The form's font, "MS Sans Serif", is not found on Linux. Its stand-ins, in order:
// the first is narrow enough for each instruction line to stand on one row of the
// memo at 8 points (fonts-liberation); the others wrap a few lines.
void SubstituteFormFont() {
  QFont::insertSubstitutions(
      QStringLiteral("MS Sans Serif"),
      {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"),
       QStringLiteral("DejaVu Sans Condensed")});
}

}  // namespace

TForm1::TForm1(quilvex::app::Prompts& prompts, QWidget* parent)
    : QWidget(parent), prompts_(prompts) {
  SubstituteFormFont();
  setupUi(this);
  Memo1->setPlainText(QString::fromUtf8(quilvex::app::kInstructionText));
  // The memo stands 16 pixels down in the group box, inside a frame whose line
  // runs through the title; Fusion's line, below the title, would cross the memo.
  quilvex::app::DrawFrameThroughTitle(*GroupBox1);
  // uic keeps only the size of the form's geometry; its position is stored beside it.
  move(property("openPosition").toPoint());
}

QFileDialog& TForm1::OpenDialog1() {
  if (openDialog_ == nullptr) openDialog_ = quilvex::app::BuildOpenDialog(*this);
  return *openDialog_;
}

void TForm1::ButtonStartClick() {
  quilvex::app::RunStartClick({*this, OpenDialog1(), *ButtonStart, *ButtonExit, *CheckBoxBalance},
                              prompts_);
}

void TForm1::ButtonExitClick() { ::_exit(0); }
