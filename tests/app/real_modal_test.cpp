// A batch through the real file dialog and the real message boxes, without the
// seam: a timer answers them as a person would.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/creature_fixture.h"
#include "engine/creature_run.h"
#include "app/form1.h"
#include "tests/app/modal_answerer.h"
#include "app/path_text.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using quilvex::app::BytesToText;
using quilvex::test::CreatureLines;
using quilvex::test::CreatureWith;
using quilvex::test::Join;
using quilvex::test::ModalAnswerer;
using quilvex::test::ReadBytes;
using quilvex::test::TempDir;

class RealModalTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void aBatchThroughTheRealDialogAndBoxes();
  void aRaisedErrorInTheRealErrorBox();
};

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
  dir.Write("notes.txt", "not a creature");
  const QString folder = QDir(BytesToText(dir.path().string())).canonicalPath();
  const QString reason = QString::fromStdString(
      quilvex::RunCreatureFile(dir.Write("copy.json", lacking), quilvex::RunOptions{})
          .refusal->reason);

  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  // A person types the folder and presses Return, then the three names; reads the
  // refusal and the final message and closes each with OK.
  {
    ModalAnswerer answerer;
    answerer.ThenTypeIntoFileDialog(folder)
        .ThenTypeIntoFileDialog(QStringLiteral("\"first.json\" \"second.json\" \"third.json\""))
        .ThenReadMessageBox()
        .ThenReadMessageBox();
    QTest::mouseClick(form.ButtonStart, Qt::LeftButton);

    QVERIFY2(answerer.AllStepsTaken(), qPrintable(answerer.log().join('\n')));
    const QStringList& log = answerer.log();
    QCOMPARE(log.size(), 4);
    QCOMPARE(log[1], QStringLiteral("dialog in ") + folder);
    QCOMPARE(log[2], QStringLiteral("box none: Error working with %1/second.json [details: %2]")
                         .arg(folder, reason));
    QVERIFY2(log[3].startsWith(QStringLiteral("box none: Calculation is finished! [details: ")),
             qPrintable(log[3]));
    QVERIFY2(log[3].contains(QStringLiteral("/second.json: refused: ") + reason), qPrintable(log[3]));
    QVERIFY(form.ButtonStart->isEnabled());
    QVERIFY(form.ButtonExit->isEnabled());
    for (const char* name : {"first.json", "second.json", "third.json"}) {
      QVERIFY2(fs::exists(dir.path() / (std::string(name) + "_back")), name);
    }
    QVERIFY(ReadBytes(second) == lacking);
  }

  // The dialog is kept: the next Start opens it in the folder of the last choice.
  // A person cancels with Esc and reads the final message.
  {
    ModalAnswerer again;
    again.ThenCancelFileDialog().ThenReadMessageBox();
    QTest::mouseClick(form.ButtonStart, Qt::LeftButton);
    QVERIFY2(again.AllStepsTaken(), qPrintable(again.log().join('\n')));
    QCOMPARE(again.log(), (QStringList{QStringLiteral("dialog in ") + folder,
                                       QStringLiteral("box none: Calculation is finished!")}));
    QVERIFY(form.ButtonStart->isEnabled());
  }
}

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
  answerer
      .ThenTypeIntoFileDialog(
          QStringLiteral("\"%1/a.json\" \"%1/b.json\" \"%1/c.json\"").arg(folder))
      .ThenReadMessageBox();
  QTest::mouseClick(form.ButtonStart, Qt::LeftButton);
  // Give a wrongly shown final box the chance to appear and be written down.
  QTest::qWait(100);

  QVERIFY2(answerer.AllStepsTaken(), qPrintable(answerer.log().join('\n')));
  const QStringList& log = answerer.log();
  QCOMPARE(log.size(), 2);
  QVERIFY2(log[1].startsWith(QStringLiteral("box error: %1/b.json, line ").arg(folder)),
           qPrintable(log[1]));
  QVERIFY2(log[1].contains(QStringLiteral("\"attack\"")), qPrintable(log[1]));
  QVERIFY(form.ButtonStart->isEnabled());
  QVERIFY(form.ButtonExit->isEnabled());
  QVERIFY(fs::exists(dir.path() / "a.json_back"));
  QVERIFY(!fs::exists(dir.path() / "c.json_back"));
  QVERIFY(ReadBytes(c) == good);
}

QTEST_MAIN(RealModalTest)
#include "real_modal_test.moc"
