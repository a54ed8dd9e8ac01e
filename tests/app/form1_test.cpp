// The stored layout of the main window and its keyboard rules.
#include "app/form1.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "tests/app/fake_prompts.h"
#include "tests/app/private_home.h"

using quilvex::test::FakePrompts;

namespace {

// The instruction text, one line a row, typed here rather than read from the layout.
const char* const kInstructionLines[42] = {
    /*  1 */ "1) Click \"Start\" and select JSONs for creatures (each ",
    /*  2 */ "creature must be in separate file).",
    /*  3 */ "REMEMBER THAN IF THERE SOME ",
    /*  4 */ "ERRORS/WARNINGS IN JSONS REPORTED BY ",
    /*  5 */ "VCMI,",
    /*  6 */ "CORRECT THEM FIRST.",
    /*  7 */ "2) Program will save backup copy (with extension ",
    /*  8 */ ".json_back), and then ",
    /*  9 */ "will replace fight value/AI value for selected creatures by ",
    /* 10 */ "new values.",
    /* 11 */ "",
    /* 12 */ "Program just replaces some first found substrings, not ",
    /* 13 */ "working with JSON format.",
    /* 14 */ "So needed values (\"attack\",\"defense\",\"damage\", etc) ",
    /* 15 */ "must each be on one",
    /* 16 */ "line in file.",
    /* 17 */ "",
    /* 18 */ "WRONG:  ",
    /* 19 */ "\"attack\":",
    /* 20 */ "3,",
    /* 21 */ "",
    /* 22 */ "RIGHT:",
    /* 23 */ "\"attack\" : 3",
    /* 24 */ "",
    /* 25 */ "WARNING!",
    /* 26 */ "Program now not only uses attack, defense, hit points ",
    /* 27 */ "and ",
    /* 28 */ "damage (min/max) vaues to calculate AI/Fight Value, ",
    /* 29 */ "but also",
    /* 30 */ "gives bonus in % to AI/Fight Values, if creature has ",
    /* 31 */ "additional abilities.",
    /* 32 */ "Bonus % is throught by author, not taken  from any ",
    /* 33 */ "materials.",
    /* 34 */ "",
    /* 35 */ "There is an option \"Balance creature stats\". If checked, ",
    /* 36 */ "it will compare adventure map amount, ",
    /* 37 */ " attack, defense, hit points, damage with standard ",
    /* 38 */ "HMM3 creatures stats",
    /* 39 */ "and will correct them, if they overpower standard values.",
    /* 40 */ "",
    /* 41 */ "",
    /* 42 */ "QUILVEX",
};

// The geometry is relative to the parent: Memo1 at 8,16 inside GroupBox1, itself at 8,8, stands at
// 16,24 in the window.
struct ControlCase {
  const char* name;
  const char* parent;
  QRect geometry;  // left, top, width, height
  const char* caption;
};

// The controls and their settings (Memo1's caption is the instruction text).
const ControlCase kControls[] = {
    {"ButtonStart", "TForm1", QRect(8, 256, 75, 25), "Start"},
    {"ButtonExit", "TForm1", QRect(224, 256, 75, 25), "Exit"},
    {"GroupBox1", "TForm1", QRect(8, 8, 289, 193), "Instruction"},
    {"Memo1", "GroupBox1", QRect(8, 16, 273, 169), nullptr},
    {"CheckBoxBalance", "TForm1", QRect(8, 208, 289, 17), "Balance creatures abilities"},
};

// Push buttons and the check box share QAbstractButton and its text; a group box is no button and
// keeps its caption as a title. Other widgets give an empty string.
QString Caption(const QWidget* widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  return {};
}

}  // namespace

// Qt Test runs each private slot as a test of its own, and each builds a fresh form. FakePrompts
// is declared before the form that refers to it, so it is destroyed after the form.
class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void isAPlainFormNotADialog();
  void windowSettings();
  void controlsHaveTheirParentGeometryAndCaption();
  void controlsAreMembersUnderTheirNames();
  void instructionTextIsTheFortyTwoLines();
  void memoIsReadOnlyWrappedWithoutScrollBars();
  void everyInstructionLineStandsOnOneRow();
  void memoSitsInTheGroupBoxBelowItsTitle();
  void checkBoxStartsUnticked();
  void openDialogSettings();
  void startHasTheFocusFirstAndTabFollowsTheTabOrder();
  // Qt Test finds the rows of a test by its name plus "_data", so the two slots have to be renamed
  // together.
  void returnClicksStartOnlyWhenStartHasTheFocus_data();
  void returnClicksStartOnlyWhenStartHasTheFocus();
  void escapeDoesNotCloseTheWindow();
};

void Form1Test::isAPlainFormNotADialog() {
  FakePrompts prompts;
  TForm1 form(prompts);
  // A QDialog would bring keyboard rules of its own: Escape rejects it, and Return can press a
  // default button from another widget. The Return and Escape tests below rely on neither
  // happening.
  QVERIFY(qobject_cast<QDialog*>(&form) == nullptr);
  QVERIFY(form.isWindow());
  QCOMPARE(form.windowType(), Qt::Window);
  QCOMPARE(form.objectName(), QStringLiteral("TForm1"));
  for (QPushButton* button : {form.ButtonStart, form.ButtonExit}) {
    QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
  }
}

void Form1Test::windowSettings() {
  FakePrompts prompts;
  TForm1 form(prompts);
  QCOMPARE(form.windowTitle(), QStringLiteral("Quilvex Balancer"));
  QCOMPARE(form.size(), QSize(305, 290));
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  QCOMPARE(form.minimumSize(), QSize(305, 290));
  QCOMPARE(form.maximumSize(), QSize(305, 290));
  QCOMPARE(form.pos(), QPoint(404, 114));

  const Qt::WindowFlags flags = form.windowFlags();
  // With CustomizeWindowHint the title bar gets only the parts asked for, so the title and the
  // close button need their own flags, and leaving out the other two removes the minimize and
  // maximize buttons.
  QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

  // QFont::family() gives the family that was asked for, not the one found on the machine, so this
  // holds where MS Sans Serif is not installed. everyInstructionLineStandsOnOneRow checks the font
  // really used.
  QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
  QCOMPARE(form.font().pointSize(), 8);
  QCOMPARE(form.Memo1->font().family(), QStringLiteral("MS Sans Serif"));
  QCOMPARE(form.CheckBoxBalance->font().pointSize(), 8);

  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Size and position are compared again because showing a window can change them, through its
  // layout or the window system.
  QCOMPARE(form.size(), QSize(305, 290));
  QCOMPARE(form.pos(), QPoint(404, 114));
}

void Form1Test::controlsHaveTheirParentGeometryAndCaption() {
  FakePrompts prompts;
  TForm1 form(prompts);
  for (const ControlCase& c : kControls) {
    // findChild searches the whole tree, so it also finds Memo1 inside the group box; the parent
    // is therefore compared separately.
    auto* widget = form.findChild<QWidget*>(QString::fromLatin1(c.name));
    QVERIFY2(widget != nullptr, c.name);
    QVERIFY2(widget->parentWidget() != nullptr, c.name);
    QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    QCOMPARE(widget->geometry(), c.geometry);
    // Memo1 has no caption here; instructionTextIsTheFortyTwoLines compares its text.
    if (c.caption != nullptr) QCOMPARE(Caption(widget), QString::fromLatin1(c.caption));
  }
}

void Form1Test::controlsAreMembersUnderTheirNames() {
  FakePrompts prompts;
  TForm1 form(prompts);
  // The dialog is reached through a function, not a data member, because it does not exist until
  // it is first needed; openDialogSettings checks that.
  QCOMPARE(form.OpenDialog1().objectName(), QStringLiteral("OpenDialog1"));
  QCOMPARE(form.ButtonStart->objectName(), QStringLiteral("ButtonStart"));
  QCOMPARE(form.ButtonExit->objectName(), QStringLiteral("ButtonExit"));
  QCOMPARE(form.GroupBox1->objectName(), QStringLiteral("GroupBox1"));
  QCOMPARE(form.Memo1->objectName(), QStringLiteral("Memo1"));
  QCOMPARE(form.CheckBoxBalance->objectName(), QStringLiteral("CheckBoxBalance"));
  // indexOfSlot needs the full signature with its parentheses and gives -1 for an unknown slot,
  // while 0 is a valid index.
  QVERIFY(form.metaObject()->indexOfSlot("ButtonStartClick()") >= 0);
  QVERIFY(form.metaObject()->indexOfSlot("ButtonExitClick()") >= 0);
}

void Form1Test::instructionTextIsTheFortyTwoLines() {
  FakePrompts prompts;
  TForm1 form(prompts);
  const QTextDocument* document = form.Memo1->document();
  // The loop looks at 42 blocks only, so the count is what reports an extra line before any text
  // is compared.
  QCOMPARE(document->blockCount(), 42);
  QStringList expected;
  for (int i = 0; i < 42; ++i) {
    const QString line = QString::fromLatin1(kInstructionLines[i]);
    expected << line;
    QVERIFY2(
        document->findBlockByNumber(i).text() == line,
        qPrintable(
            QStringLiteral("line %1: [%2]").arg(i + 1).arg(document->findBlockByNumber(i).text())));
  }
  // Comparing the whole text as well shows that single line breaks join the lines and that none
  // follows the last.
  QCOMPARE(form.Memo1->toPlainText(), expected.join(QLatin1Char('\n')));
}

void Form1Test::memoIsReadOnlyWrappedWithoutScrollBars() {
  FakePrompts prompts;
  TForm1 form(prompts);
  QVERIFY(form.Memo1->isReadOnly());
  QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // Word wrap as a platform edit control does it: at word boundaries, and inside a
  // word only when the word alone is wider than the box.
  QCOMPARE(form.Memo1->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  QCOMPARE(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Before the form is shown no child is visible, so these two checks mean something only after
  // the wait.
  QVERIFY(!form.Memo1->verticalScrollBar()->isVisible());
  QVERIFY(!form.Memo1->horizontalScrollBar()->isVisible());
}

void Form1Test::everyInstructionLineStandsOnOneRow() {
  QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("Liberation Sans Narrow")),
           "the font Liberation Sans Narrow is missing: scripts/install-deps.sh installs it");
  FakePrompts prompts;
  TForm1 form(prompts);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // The form asks for MS Sans Serif; QFontInfo tells which family the system chose instead. The
  // widths measured below hold for this font only.
  QCOMPARE(QFontInfo(form.Memo1->font()).family(), QStringLiteral("Liberation Sans Narrow"));
  const QFontMetrics metrics(form.Memo1->font());
  // The text has the viewport's width less the document margin on both sides: a margin of 4 takes
  // away 8 pixels.
  const int room = form.Memo1->viewport()->width() -
                   2 * static_cast<int>(form.Memo1->document()->documentMargin());
  const QTextDocument* document = form.Memo1->document();
  for (int i = 0; i < 42; ++i) {
    const QTextBlock block = document->findBlockByNumber(i);
    const QString where = QStringLiteral("line %1, %2 px of %3: [%4]")
                              .arg(i + 1)
                              .arg(metrics.horizontalAdvance(block.text()))
                              .arg(room)
                              .arg(block.text());
    // The width is checked apart from the row count so that a failure tells by how many pixels a
    // line is too wide. The advance includes spaces at the end of the line.
    QVERIFY2(metrics.horizontalAdvance(block.text()) <= room, qPrintable(where));
    // The memo lays out only the rows in view; asking for a block's size lays it out.
    document->documentLayout()->blockBoundingRect(block);
    // A block that has not been laid out has no rows at all, so without the call above this would
    // fail for lines out of view. An empty line still counts as one row.
    QVERIFY2(block.layout()->lineCount() == 1, qPrintable(where));
  }
}

void Form1Test::memoSitsInTheGroupBoxBelowItsTitle() {
  FakePrompts prompts;
  TForm1 form(prompts);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QGroupBox& box = *form.GroupBox1;
  // QGroupBox keeps its own initStyleOption protected, so the option is filled in by hand. It has
  // to match what the box paints with, or the style would return other rectangles than those on
  // screen.
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.text = box.title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  option.textAlignment = box.alignment();
  const QRect frame =
      box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &box);
  const QRect label =
      box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
  const QRect memo = form.Memo1->geometry();

  // Where the frame's top line is drawn: the first row that is not background, in a
  // column between the title and the right edge. The box alone, without the memo.
  QImage image(box.size(), QImage::Format_RGB32);
  // The flags leave out DrawChildren, which render sets by default and which would paint the memo
  // over the box.
  box.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  const QRgb background = box.palette().color(QPalette::Window).rgb();
  // With a title ending at 60 and a frame ending at 288 this is column (60 + 288) / 2 = 174, clear
  // of both the letters and the frame's right side.
  const int column = (label.right() + frame.right()) / 2;
  // If the column holds nothing but background, line ends at the image height, and the comparison
  // with the frame's top fails instead of a pixel outside the image being read.
  int line = 0;
  while (line < image.height() && image.pixel(column, line) == background) ++line;

  const QString where =
      QStringLiteral("memo %1,%2 %3x%4; frame %5,%6 %7x%8, line drawn at %9; title %10,%11 %12x%13")
          .arg(memo.x())
          .arg(memo.y())
          .arg(memo.width())
          .arg(memo.height())
          .arg(frame.x())
          .arg(frame.y())
          .arg(frame.width())
          .arg(frame.height())
          .arg(line)
          .arg(label.x())
          .arg(label.y())
          .arg(label.width())
          .arg(label.height());
  // The style's frame is the one on screen, so the checks below are about what is seen.
  QVERIFY2(line == frame.top(), qPrintable(where));
  // The memo lies inside the frame, its top edge below the top line...
  QVERIFY2(frame.contains(memo, true), qPrintable(where));
  // The style decides where the frame's top line runs, often halfway down the title, so the memo
  // is compared with the frame and with the title separately.
  QVERIFY2(memo.top() > frame.top(), qPrintable(where));
  // ...and below the title, not over any of its letters.
  QVERIFY2(memo.top() > label.bottom(), qPrintable(where));
  // The line stops short of the title on both sides rather than crossing it.
  QVERIFY2(label.left() > frame.left() + 1 && label.right() < frame.right() - 1, qPrintable(where));
  // The pixels right beside the title, in the row of the line, must be background. The check
  // before this one keeps both columns strictly between the frame's left and right sides, so
  // neither hits a vertical line of the frame.
  QVERIFY2(image.pixel(label.left() - 1, line) == background, qPrintable(where));
  QVERIFY2(image.pixel(label.right() + 1, line) == background, qPrintable(where));
}

void Form1Test::checkBoxStartsUnticked() {
  FakePrompts prompts;
  TForm1 form(prompts);
  QVERIFY(!form.CheckBoxBalance->isChecked());
  QVERIFY(!form.CheckBoxBalance->isTristate());
}

void Form1Test::openDialogSettings() {
  FakePrompts prompts;
  // Each of the two clicks on Start takes one answer, and both are a cancel, so no file is
  // touched.
  prompts.QueueSelection(std::nullopt);
  prompts.QueueSelection(std::nullopt);
  TForm1 form(prompts);
  // Building the dialog reads the icon theme: the window starts without one.
  QVERIFY(form.findChild<QFileDialog*>() == nullptr);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QVERIFY(form.findChild<QFileDialog*>() == nullptr);

  // The first Start builds it; every later one shows the same dialog.
  QTest::mouseClick(form.ButtonStart, Qt::LeftButton);
  // The count comes before the call of OpenDialog1(), so the dialog found here was built by the
  // click and not by that call.
  QCOMPARE(form.findChildren<QFileDialog*>().size(), 1);
  QFileDialog* dialog = form.findChild<QFileDialog*>();
  QCOMPARE(&form.OpenDialog1(), dialog);
  QCOMPARE(prompts.events().at(0).dialog, dialog);
  QTest::mouseClick(form.ButtonStart, Qt::LeftButton);
  QCOMPARE(form.findChildren<QFileDialog*>().size(), 1);
  // A cancelled Start still ends with a message, so each click writes two events: 0 and 1 for the
  // first, 2 and 3 for the second. Index 2 is the second dialog.
  QCOMPARE(prompts.events().at(2).dialog, dialog);

  QCOMPARE(dialog->objectName(), QStringLiteral("OpenDialog1"));
  QCOMPARE(dialog->parentWidget(), &form);
  // FakePrompts answers without showing the dialog, so what follows are the settings the form
  // itself gave it.
  QVERIFY(!dialog->isVisible());
  QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
  QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
  QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("JSON files of creatures (*.json)")});
  QVERIFY(dialog->isSizeGripEnabled());
  QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
  QVERIFY(dialog->defaultSuffix().isEmpty());
}

void Form1Test::startHasTheFocusFirstAndTabFollowsTheTabOrder() {
  FakePrompts prompts;
  TForm1 form(prompts);
  form.show();
  // focusWidget() is null as long as no window of the application is active, so being exposed is
  // not enough here.
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QCOMPARE(QApplication::focusWidget(), form.ButtonStart);
  // The order starts after ButtonStart, which has the focus, and ends with it, so the loop goes
  // once all the way round. The memo must pass Tab on rather than keep it.
  const QList<QWidget*> order = {form.ButtonExit, form.Memo1, form.CheckBoxBalance,
                                 form.ButtonStart};
  for (QWidget* expected : order) {
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), expected);
  }
  // The focus is back on ButtonStart, index 3 of 4, so going backwards starts at 4 - 2 = 2, the
  // check box, and ends at 0, ButtonExit.
  for (int i = order.size() - 2; i >= 0; --i) {
    QTest::keyClick(form.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), order[i]);
  }
  // Moving the focus must not click anything: a click on Start would have written an event.
  QVERIFY(prompts.events().empty());
}

void Form1Test::returnClicksStartOnlyWhenStartHasTheFocus_data() {
  QTest::addColumn<QString>("focused");
  // Return on the main keys and Enter on the number pad are different key codes in Qt, so each
  // widget gets a row for both.
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("starts");
  // The key is cast to int because Qt Test requires the value's type to be the column's type; the
  // enumerator alone would not match.
  QTest::newRow("Return on Start") << "ButtonStart" << int(Qt::Key_Return) << true;
  QTest::newRow("Enter on Start") << "ButtonStart" << int(Qt::Key_Enter) << true;
  QTest::newRow("Return on the check box") << "CheckBoxBalance" << int(Qt::Key_Return) << false;
  QTest::newRow("Enter on the check box") << "CheckBoxBalance" << int(Qt::Key_Enter) << false;
  QTest::newRow("Return on the memo") << "Memo1" << int(Qt::Key_Return) << false;
  QTest::newRow("Enter on the memo") << "Memo1" << int(Qt::Key_Enter) << false;
}

void Form1Test::returnClicksStartOnlyWhenStartHasTheFocus() {
  QFETCH(QString, focused);
  QFETCH(int, key);
  QFETCH(bool, starts);
  FakePrompts prompts;
  // Every row queues a cancel, also those where Start must not run; there it is simply left over.
  prompts.QueueSelection(std::nullopt);
  TForm1 form(prompts);
  // Without this the log would say "off" for both buttons, whatever their real state.
  prompts.Watch(form);
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  auto* target = form.findChild<QWidget*>(focused);
  QVERIFY(target != nullptr);
  target->setFocus(Qt::TabFocusReason);
  // If the widget did not take the focus, the key would go elsewhere and the rows that expect
  // nothing could pass for the wrong reason.
  QCOMPARE(QApplication::focusWidget(), target);

  // The key goes to the window, not to the target, so Qt passes it to the focused widget as it
  // does with a real key press.
  QTest::keyClick(form.windowHandle(), Qt::Key(key));

  // A cancelled dialog is followed directly by the final message, and both buttons are still
  // enabled during both.
  if (starts) {
    QCOMPARE(prompts.Log(),
             (QStringList{QStringLiteral("dialog | start on, exit on"),
                          QStringLiteral("message Calculation is finished! | start on, exit on")}));
  } else {
    QCOMPARE(prompts.Log(), QStringList{});
  }
  QVERIFY(form.isVisible());
  // On the check box rows this also shows that Return and Enter do not tick it.
  QVERIFY(!form.CheckBoxBalance->isChecked());
}

void Form1Test::escapeDoesNotCloseTheWindow() {
  FakePrompts prompts;
  TForm1 form(prompts);
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  // The casts give the list a single element type, which the loop needs to deduce it from three
  // different widget classes.
  for (QWidget* focused :
       {static_cast<QWidget*>(form.ButtonStart), static_cast<QWidget*>(form.Memo1),
        static_cast<QWidget*>(form.CheckBoxBalance)}) {
    focused->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    QVERIFY2(form.isVisible(), qPrintable(focused->objectName()));
  }
  // A close that was only queued by a key would take effect here, after the checks in the loop, so
  // the window is checked once more.
  QCoreApplication::processEvents();
  QVERIFY(form.isVisible());
  QVERIFY(prompts.events().empty());
}

QUILVEX_QTEST_MAIN(Form1Test)
#include "form1_test.moc"
