// A batch through the real file dialog and the real message boxes, without the
// seam: a timer answers them as a person would.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/path_text.h"
#include "app/prompts.h"
#include "engine/change_report.h"
#include "engine/file_run.h"
#include "tests/app/modal_answerer.h"
#include "tests/app/private_home.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using quilvex::app::BytesToText;
using quilvex::test::CreatureLines;
using quilvex::test::CreatureWith;
using quilvex::test::Join;
using quilvex::test::ModalAnswerer;
using quilvex::test::ReadBytes;
using quilvex::test::TempDir;

// Runs whole batches through the real window. Apart from the last test, which opens a single box
// directly, each test writes its files, queues the answerer's steps and then presses Start. The
// press returns only after the batch, because the dialog and boxes are modal and run their own
// event loops, in which the answerer's timer fires. So the steps must be queued before the press,
// and the checks after it read the finished log and the files on disk.
class RealModalTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void aBatchThroughTheRealDialogAndBoxes();
  void aRaisedErrorInTheRealErrorBox();
  void aMistypedNameIsNamedAndTheOthersRun();
  void aClickedNameWithAQuoteRuns();
  void aChosenModJsonRunsItsWholeMod();
  void returnStartsTheNextBatchOnceTheBoxesAreClosed();
  void enterAndEscapeCloseEveryBox_data();
  void enterAndEscapeCloseEveryBox();
};

// Qt Test calls this once before the first test, so the attribute is set before any form can build
// its file dialog.
void RealModalTest::initTestCase() {
  // Only Qt's own dialog can be answered from inside the process; the window
  // itself does not choose (a platform theme may give a native one elsewhere).
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void RealModalTest::aBatchThroughTheRealDialogAndBoxes() {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const std::string lacking = Join(CreatureWith("\"hitPoints\"", ""));
  dir.Write("first.json", good);
  const fs::path second = dir.Write("second.json", lacking);
  dir.Write("third.json", good);
  // This file and copy.json below lie in the same folder but are never typed, so the batch must
  // still count 3 files.
  dir.Write("notes.txt", "not a creature");
  // The resolved path, free of symbolic links, is used both for typing into the dialog and for the
  // expected texts.
  const QString folder = QDir(BytesToText(dir.path().string())).canonicalPath();
  // The expected reason comes from running the engine on a copy with the same content, so its
  // wording is not repeated here. This works only while the content is refused and the reason does
  // not depend on the file's name.
  const QString reason = QString::fromStdString(
      quilvex::RunCreatureFile(dir.Write("copy.json", lacking), quilvex::RunOptions{})
          .refusal->reason);

  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  // A person types the folder and presses Return, then the three names; reads the
  // refusal and the final message and closes each with OK.
  {
    // The block ends this answerer, and its timer with it, before the next one is created. Two
    // alive at once would both look at the same modal window.
    ModalAnswerer answerer;
    // The first two steps answer one dialog: Return on a folder only moves the dialog there, and
    // Return on the names closes it. The two boxes follow.
    answerer.ThenTypeIntoFileDialog(folder)
        .ThenTypeIntoFileDialog(QStringLiteral("\"first.json\" \"second.json\" \"third.json\""))
        .ThenReadMessageBox()
        .ThenReadMessageBox();
    QTest::mouseClick(form.ButtonStart, Qt::LeftButton);

    QVERIFY2(answerer.AllStepsTaken() && answerer.problems().isEmpty(),
             qPrintable(answerer.Report()));
    const QStringList& log = answerer.log();
    QCOMPARE(log.size(), 4);
    // log[0] names the folder where the dialog first opened, which this test does not control.
    // Only the second entry, written after the folder was typed, has a known value.
    QCOMPARE(log[1], QStringLiteral("dialog in ") + folder);
    // The two-argument arg() fills both places in one pass, so a "%1" inside the folder or the
    // reason would stay plain text.
    QCOMPARE(log[2], QStringLiteral("box none: Error working with %1/second.json [details: %2]")
                         .arg(folder, reason));
    QVERIFY2(log[3].startsWith(QStringLiteral("box none: Calculation is finished! [details: ")),
             qPrintable(log[3]));
    // The counts must add up to the files chosen: 2 processed + 1 refused + 0 with nothing to
    // compute = 3. The folder is named once, and the lines after it use names relative to it.
    QVERIFY2(log[3].contains(QStringLiteral("3 files: 2 processed, 1 refused, 0 with nothing to "
                                            "compute\nFolder: ") +
                             folder + QStringLiteral("\n")),
             qPrintable(log[3]));
    QVERIFY2(log[3].contains(QStringLiteral("\nsecond.json: refused: ") + reason),
             qPrintable(log[3]));
    QVERIFY(form.ButtonStart->isEnabled());
    QVERIFY(form.ButtonExit->isEnabled());
    // The refused second.json has a _back file as well, although its own bytes must stay as they
    // were.
    for (const char* name : {"first.json", "second.json", "third.json"}) {
      QVERIFY2(fs::exists(dir.path() / (std::string(name) + "_back")), name);
    }
    QVERIFY(ReadBytes(second) == lacking);
  }

  // The dialog is kept: the next Start opens it in the folder of the last choice.
  // A person cancels with Esc and reads the final message.
  {
    ModalAnswerer again;
    // A cancelled dialog still leads to the final message, here without a details part since no
    // file was run.
    again.ThenCancelFileDialog().ThenReadMessageBox();
    QTest::mouseClick(form.ButtonStart, Qt::LeftButton);
    QVERIFY2(again.AllStepsTaken() && again.problems().isEmpty(), qPrintable(again.Report()));
    QCOMPARE(again.log(), (QStringList{QStringLiteral("dialog in ") + folder,
                                       QStringLiteral("box none: Calculation is finished!")}));
    QVERIFY(form.ButtonStart->isEnabled());
  }
}

// An error raised by the second of three files ends the batch at once: the first file keeps its
// result, the third is not touched, and the error box takes the place of the final message.
void RealModalTest::aRaisedErrorInTheRealErrorBox() {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const fs::path a = dir.Write("a.json", good);
  const fs::path b = dir.Write("b.json", quilvex::test::WrongLayoutCreature());
  const fs::path c = dir.Write("c.json", good);
  const QString folder = QDir(BytesToText(dir.path().string())).canonicalPath();

  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  ModalAnswerer answerer;
  // Whole paths are typed here, so one dialog step is enough and no folder has to be opened first.
  answerer
      .ThenTypeIntoFileDialog(
          QStringLiteral("\"%1/a.json\" \"%1/b.json\" \"%1/c.json\"").arg(folder))
      .ThenReadMessageBox();
  // The click returns once the handler has run the whole batch, every box it
  // showed answered: a final box wrongly shown after the error would have met the
  // answerer with no step left and be written down as unexpected.
  QTest::mouseClick(form.ButtonStart, Qt::LeftButton);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);

  QVERIFY2(answerer.AllStepsTaken() && answerer.problems().isEmpty(),
           qPrintable(answerer.Report()));
  const QStringList& log = answerer.log();
  QCOMPARE(log.size(), 2);
  // The box shows the line without the tab before it.
  QCOMPARE(log[1], QStringLiteral("box error: %1/b.json, line 4: no value follows the colon of "
                                  "\"attack\"; the value must stand on the same line as its key, "
                                  "for example \"attack\" : 3\nThe line reads: \"attack\":")
                       .arg(folder));
  QVERIFY(form.ButtonStart->isEnabled());
  QVERIFY(form.ButtonExit->isEnabled());
  // a.json came before the error and has its backup. c.json came after it, so it has no backup and
  // its bytes are unchanged.
  QVERIFY(fs::exists(dir.path() / "a.json_back"));
  QVERIFY(!fs::exists(dir.path() / "c.json_back"));
  QVERIFY(ReadBytes(c) == good);
}

// Of the five typed names, nosuch.json and gone/x.json do not exist and go into one warning box.
// That leaves third, first, third; the repeat is dropped, so the batch runs third.json and then
// first.json and reports 2 files.
void RealModalTest::aMistypedNameIsNamedAndTheOthersRun() {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const fs::path first = dir.Write("first.json", good);
  const fs::path third = dir.Write("third.json", good);
  const QString folder = QDir(BytesToText(dir.path().string())).canonicalPath();
  const quilvex::RunResult expected = quilvex::RunCreatureFile(
      dir.Write("copy.json", good), quilvex::RunOptions{});
  // One result serves both files because they hold the same bytes as copy.json; only the name at
  // the start of the line differs.
  const auto reportLine = [&](const char* name) {
    return QString::fromStdString(quilvex::FormatChangeLine(name, expected));
  };

  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  ModalAnswerer answerer;
  answerer.ThenTypeIntoFileDialog(folder)
      .ThenTypeIntoFileDialog(
          QStringLiteral("\"nosuch.json\" \"third.json\" \"%1/gone/x.json\" \"first.json\" "
                         "\"third.json\"")
              .arg(folder))
      .ThenReadMessageBox()
      .ThenReadMessageBox();
  QTest::mouseClick(form.ButtonStart, Qt::LeftButton);

  QVERIFY2(answerer.AllStepsTaken() && answerer.problems().isEmpty(),
           qPrintable(answerer.Report()));
  // Before the batch: the names that are no file; then the files in typed order, once each.
  QCOMPARE(answerer.log().mid(1),
           (QStringList{QStringLiteral("dialog in ") + folder,
                        QStringLiteral("box warning: Not found, so not processed:\n%1/nosuch.json"
                                       "\n%1/gone/x.json")
                            .arg(folder),
                        QStringLiteral("box none: Calculation is finished! [details: 2 files: 2 "
                                       "processed, 0 refused, 0 with nothing to compute\n"
                                       "Folder: %1\n%2\n%3]")
                            .arg(folder, reportLine("third.json"), reportLine("first.json"))}));
  // The backups must hold the bytes from before the run. The check after them makes sure that a
  // mistyped name does not create a file.
  QVERIFY(ReadBytes(fs::path(first.string() + "_back")) == good);
  QVERIFY(ReadBytes(fs::path(third.string() + "_back")) == good);
  QVERIFY(!fs::exists(dir.path() / "nosuch.json"));
}

// The other tests set typed names apart with double quotes, so a name that contains quotes itself
// is chosen by a click in the list. The name must come through unchanged into the report and the
// backup's file name.
void RealModalTest::aClickedNameWithAQuoteRuns() {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const fs::path quoted = dir.Write("the \"best\" dragon.json", good);
  const QString folder = QDir(BytesToText(dir.path().string())).canonicalPath();
  const quilvex::RunResult expected = quilvex::RunCreatureFile(
      dir.Write("copy.json", good), quilvex::RunOptions{});

  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  ModalAnswerer answerer;
  answerer.ThenTypeIntoFileDialog(folder)
      .ThenClickInFileDialog(QStringLiteral("the \"best\" dragon.json"))
      .ThenReadMessageBox();
  QTest::mouseClick(form.ButtonStart, Qt::LeftButton);

  QVERIFY2(answerer.AllStepsTaken() && answerer.problems().isEmpty(),
           qPrintable(answerer.Report()));
  QCOMPARE(answerer.log().mid(1),
           (QStringList{QStringLiteral("dialog in ") + folder,
                        QStringLiteral("box none: Calculation is finished! [details: 1 file: 1 "
                                       "processed, 0 refused, 0 with nothing to compute\n"
                                       "Folder: %1\n%2]")
                            .arg(folder, QString::fromStdString(quilvex::FormatChangeLine(
                                             "the \"best\" dragon.json", expected)))}));
  QVERIFY(ReadBytes(fs::path(quoted.string() + "_back")) == good);
}

// Choosing mod.json runs the creature files it names, then those of the submod under Mods. A name
// without a file behind it is refused like a faulty creature file and does not stop the rest.
void RealModalTest::aChosenModJsonRunsItsWholeMod() {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const fs::path mod = dir.path() / "Mod";
  // The mod has "Content" and the submod "content": both spellings of the folder must be found.
  fs::create_directories(mod / "Content" / "config");
  fs::create_directories(mod / "Mods" / "sub" / "content");
  // Each entry is a path below the content folder without its ending: "config/b" means
  // Content/config/b.json. "config/x" has no file, and "CONFIG/a" must find config/a.json despite
  // its case. The comma after the last entry must be accepted too.
  quilvex::test::WriteBytes(
      mod / "mod.json", "{\n\t\"creatures\" : [ \"config/b\", \"config/x\", \"CONFIG/a\", ],\n}\n");
  quilvex::test::WriteBytes(mod / "Mods" / "sub" / "mod.json", "{ \"creatures\" : [ \"c\" ] }");
  // These are the three files that exist, in the order the batch should take them; b comes before
  // a because mod.json lists it first.
  const std::vector<fs::path> files = {mod / "Content" / "config" / "b.json",
                                       mod / "Content" / "config" / "a.json",
                                       mod / "Mods" / "sub" / "content" / "c.json"};
  for (const fs::path& file : files) quilvex::test::WriteBytes(file, good);
  const QString folder = QDir(BytesToText(mod.string())).canonicalPath();
  const quilvex::RunResult expected =
      quilvex::RunCreatureFile(dir.Write("copy.json", good), quilvex::RunOptions{});
  const auto reportLine = [&](const QString& path) {
    return QString::fromStdString(quilvex::FormatChangeLine(path.toStdString(), expected));
  };
  // The reason names the entry with .json added, and the single arg() puts the folder in both
  // places marked %1.
  const QString reason = QStringLiteral(
                             "%1/mod.json: \"creatures\" names config/x.json, which is not in "
                             "%1/Content")
                             .arg(folder);

  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  ModalAnswerer answerer;
  answerer.ThenTypeIntoFileDialog(folder)
      .ThenClickInFileDialog(QStringLiteral("mod.json"))
      .ThenReadMessageBox()
      .ThenReadMessageBox();
  QTest::mouseClick(form.ButtonStart, Qt::LeftButton);

  QVERIFY2(answerer.AllStepsTaken() && answerer.problems().isEmpty(),
           qPrintable(answerer.Report()));
  // The mod's files in its order, the submod's after them, as if chosen one by one.
  // Named from the mod's folder, which the first lines name once.
  const QStringList report = {
      QStringLiteral("4 files: 3 processed, 1 refused, 0 with nothing to compute"),
      QStringLiteral("Folder: ") + folder,
      reportLine(QStringLiteral("Content/config/b.json")),
      QStringLiteral("Content/config/x.json: refused: ") + reason,
      reportLine(QStringLiteral("Content/config/a.json")),
      reportLine(QStringLiteral("Mods/sub/content/c.json"))};
  // The refusal box gives the whole path of config/x.json, while the report line for the same file
  // starts at Content, below the folder named above it.
  QCOMPARE(answerer.log().mid(1),
           (QStringList{QStringLiteral("dialog in ") + folder,
                        QStringLiteral("box none: Error working with %1/Content/config/x.json "
                                       "[details: %2]")
                            .arg(folder, reason),
                        QStringLiteral("box none: Calculation is finished! [details: %1]")
                            .arg(report.join(QLatin1Char('\n')))}));
  // Each processed file must differ from its original content, which its backup still holds.
  for (const fs::path& file : files) {
    QVERIFY(ReadBytes(fs::path(file.string() + "_back")) == good);
    QVERIFY(ReadBytes(file) != good);
  }
  // mod.json only supplies the list. It is not processed as a creature, so it gets no backup.
  QVERIFY(!fs::exists(mod / "mod.json_back"));
}

void RealModalTest::returnStartsTheNextBatchOnceTheBoxesAreClosed() {
  TempDir dir;
  const std::string lacking = Join(CreatureWith("\"attack\"", ""));
  dir.Write("lacking.json", lacking);
  dir.Write("wrong.json", quilvex::test::WrongLayoutCreature());
  const QString folder = QDir(BytesToText(dir.path().string())).canonicalPath();
  const QString reason = QString::fromStdString(
      quilvex::RunCreatureFile(dir.Write("copy.json", lacking), quilvex::RunOptions{})
          .refusal->reason);

  TForm1 form;
  form.show();
  // Waiting for an active window, not just an exposed one, matters here because key presses go to
  // the widget with the focus.
  QVERIFY(QTest::qWaitForWindowActive(&form));
  // A batch with a refusal, one that a raised error ends, and a cancel, each
  // started by Return on the window, as a person at the keyboard does.
  ModalAnswerer answerer;
  // The seven steps belong to three batches: dialog, refusal and final message; dialog and error
  // box; cancelled dialog and final message. A batch that showed one window more or less would
  // shift the later steps onto the wrong windows.
  answerer.ThenTypeIntoFileDialog(QStringLiteral("\"%1/lacking.json\"").arg(folder))
      .ThenReadMessageBox()
      .ThenReadMessageBox()
      .ThenTypeIntoFileDialog(QStringLiteral("\"%1/wrong.json\"").arg(folder))
      .ThenReadMessageBox()
      .ThenCancelFileDialog()
      .ThenReadMessageBox();
  // Return is sent to whichever widget has the focus, so Start must have it again before each
  // batch. Otherwise the key would reach another widget, or there would be none to send it to.
  const auto startHasTheFocus = [&form] {
    return form.isActiveWindow() && QApplication::focusWidget() == form.ButtonStart;
  };
  for (int batch = 0; batch < 3; ++batch) {
    // A closed box hands the activation back to the window on a desktop; the
    // offscreen platform leaves that to its window manager, this test.
    form.activateWindow();
    // qWaitFor keeps handling events until the condition holds or 10 seconds have passed. On
    // failure the text names the batch, counted from 1, and the widget that has the focus instead.
    QVERIFY2(QTest::qWaitFor(startHasTheFocus, 10000),
             qPrintable(QStringLiteral("before batch %1 the focus is on %2")
                            .arg(batch + 1)
                            .arg(QApplication::focusWidget()
                                     ? QApplication::focusWidget()->objectName()
                                     : QStringLiteral("nothing"))));
    // This call returns after the whole batch, with its boxes closed, so the next round starts
    // from an idle window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  // The loop checks the focus only before a batch, so the state after the third one, the cancel,
  // is checked here.
  form.activateWindow();
  QVERIFY(QTest::qWaitFor(startHasTheFocus, 10000));
  QVERIFY2(answerer.AllStepsTaken() && answerer.problems().isEmpty(),
           qPrintable(answerer.Report()));
  // Three dialogs (each opens where the platform chooses: a typed whole path
  // does not move it) and four boxes, in this order.
  const QStringList& log = answerer.log();
  QCOMPARE(log.size(), 7);
  // With steps of 3, 2 and 2 windows, the dialogs are entries 0, 3 and 5 of the log, and the boxes
  // are 1, 2, 4 and 6.
  for (const int dialog : {0, 3, 5}) {
    QVERIFY2(log[dialog].startsWith(QStringLiteral("dialog in ")), qPrintable(log[dialog]));
  }
  QCOMPARE((QStringList{log[1], log[2], log[4], log[6]}),
           (QStringList{
               QStringLiteral("box none: Error working with %1/lacking.json [details: %2]")
                   .arg(folder, reason),
               QStringLiteral("box none: Calculation is finished! [details: 1 file: 0 processed, "
                              "1 refused, 0 with nothing to compute\nFolder: %1\nlacking.json: "
                              "refused: %2]")
                   .arg(folder, reason),
               QStringLiteral("box error: %1/wrong.json, line 4: no value follows the colon of "
                              "\"attack\"; the value must stand on the same line as its key, "
                              "for example \"attack\" : 3\nThe line reads: \"attack\":")
                   .arg(folder),
               QStringLiteral("box none: Calculation is finished!")}));
}

// Each row is one run of the test below. showDetails is set only together with withDetails,
// because a box without details has no "Show Details..." button to press. Return and Enter are
// separate keys in Qt, the second being the one on the keypad.
void RealModalTest::enterAndEscapeCloseEveryBox_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("showDetails");
  QTest::addColumn<bool>("withDetails");
  QTest::newRow("Return") << int(Qt::Key_Return) << false << false;
  QTest::newRow("Enter") << int(Qt::Key_Enter) << false << false;
  QTest::newRow("Escape") << int(Qt::Key_Escape) << false << false;
  QTest::newRow("Return, details hidden") << int(Qt::Key_Return) << false << true;
  QTest::newRow("Return after Show Details...") << int(Qt::Key_Return) << true << true;
  QTest::newRow("Enter after Show Details...") << int(Qt::Key_Enter) << true << true;
  QTest::newRow("Escape after Show Details...") << int(Qt::Key_Escape) << true << true;
}

// Shows one box through the real prompts, without a batch, and closes it with the key of the row.
// Escape must also count as OK, and opening the details first must not change what the key does.
void RealModalTest::enterAndEscapeCloseEveryBox() {
  QFETCH(int, key);
  QFETCH(bool, showDetails);
  QFETCH(bool, withDetails);
  // A refusal in a mod's folders, and the report line a batch gives for it.
  const QString path =
      QStringLiteral("/home/modder/vcmi/Mods/dragons/content/config/creatures/dragon.json");
  const QString details =
      withDetails ? path + QStringLiteral(": fightValue 924 -> 647, aiValue 1009 -> 673")
                  : QString();
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  // What a person sees of the box just before the key.
  bool okIsDefault = false;
  // The starting values make a skipped check fail: if the step never ran, okIsDefault would stay
  // false, and if the box had no text view, wraps would stay true. The widths alone would not show
  // it, since 0 >= 0 holds.
  bool wraps = true;
  int viewWidth = 0;
  int lineWidth = 0;
  ModalAnswerer answerer;
  // The callback writes into this function's locals by reference. That works because ShowMessage
  // below returns only once the box is closed, while they are all still alive.
  answerer.ThenPressOnMessageBox(Qt::Key(key), showDetails, [&](QMessageBox& box) {
    okIsDefault = box.defaultButton() == box.button(QMessageBox::Ok);
    if (auto* view = box.findChild<QTextEdit*>()) {
      wraps = view->lineWrapMode() != QTextEdit::NoWrap;
      // The viewport is the part that shows text, without frame and scroll bars, so its width can
      // be compared with that of the line in the view's own font.
      viewWidth = view->viewport()->width();
      lineWidth = view->fontMetrics().horizontalAdvance(details);
    }
  });
  quilvex::app::ModalPrompts().ShowMessage(&form, QStringLiteral("Error working with ") + path,
                                           details);

  QVERIFY2(answerer.AllStepsTaken() && answerer.problems().isEmpty(),
           qPrintable(answerer.Report()));
  // The expected log is built in the order things happen: the box is read, the details are opened
  // if the row asks for it, and the key closes the box.
  QStringList expected = {
      QStringLiteral("box none: Error working with ") + path +
      (withDetails ? QStringLiteral(" [details: %1]").arg(details) : QString())};
  if (showDetails) expected << QStringLiteral("pressed Show Details...");
  expected << QStringLiteral("closed by OK");
  QCOMPARE(answerer.log(), expected);
  QVERIFY(okIsDefault);
  if (showDetails) {
    // The report line stands on one row, wholly in view.
    QVERIFY(!wraps);
    QVERIFY2(
        viewWidth >= lineWidth,
        qPrintable(QStringLiteral("%1 px of view for a %2 px line").arg(viewWidth).arg(lineWidth)));
  }
}

// Supplies main() and creates the private home before the application, so no folder remembered
// from an earlier run affects the dialogs. The include after it is needed because a class with
// Q_OBJECT is defined in this .cpp file.
QUILVEX_QTEST_MAIN(RealModalTest)
#include "real_modal_test.moc"
