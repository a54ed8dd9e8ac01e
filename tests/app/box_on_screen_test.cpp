// The real message boxes on a 1024x768 screen: however long the paths in their
// details, a box stays inside the work area, also once "Show Details..." has
// opened the details, and its details hold every line. Run on an offscreen screen
// of that size and under Xvfb on a real one (tests/app/CMakeLists.txt).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <filesystem>
#include <string>

#include "app/form1.h"
#include "app/path_text.h"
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
using quilvex::test::TempDir;

namespace {

QString Describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a person sees of the final box: before and after "Show Details...", and
// after "Hide Details...".
struct FinalBox {
  bool met = false;
  QStringList problems;
  QRect workArea;
  QString details;      // the box's details text
  QString shownText;    // what the details area holds
  bool wraps = true;
  int sidewaysRange = 0;  // how far the details area scrolls sideways
  bool closedByReturn = false;
};

// Whether box, its details area (when shown) and its buttons lie inside area.
bool WhollyInside(const QMessageBox& box, const QRect& area) {
  if (!area.contains(box.frameGeometry())) return false;
  for (const QAbstractButton* button : box.buttons()) {
    const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
    if (button->isVisible() && !area.contains(onScreen)) return false;
  }
  return true;
}

QAbstractButton* DetailsButton(const QMessageBox& box) {
  for (QAbstractButton* button : box.buttons()) {
    if (box.buttonRole(button) == QMessageBox::ActionRole) return button;
  }
  return nullptr;
}

// A step that opens and closes the details of the final box and waits each time
// for the box to lie inside the work area of the main window's screen, then
// presses Return on what has the focus.
ModalAnswerer::Step LookAtFinalBox(FinalBox& seen, const QWidget& form) {
  return [&seen, &form](QWidget& modal) {
    seen.met = true;
    auto* box = qobject_cast<QMessageBox*>(&modal);
    QAbstractButton* button = box != nullptr ? DetailsButton(*box) : nullptr;
    auto* view = box != nullptr ? box->findChild<QTextEdit*>() : nullptr;
    if (button == nullptr || view == nullptr) {
      seen.problems << QStringLiteral("no message box with details");
      modal.close();
      return;
    }
    seen.workArea = form.screen()->availableGeometry();
    seen.details = box->detailedText();
    const auto inside = [&](bool detailsShown) {
      return view->isVisible() == detailsShown && WhollyInside(*box, seen.workArea);
    };
    const auto wait = [&](bool detailsShown, const char* when) {
      if (QTest::qWaitFor([&] { return inside(detailsShown); }, 10000)) return;
      seen.problems << QStringLiteral("%1: the box at %2 is not inside the work area %3")
                           .arg(QLatin1String(when), Describe(box->frameGeometry()),
                                Describe(seen.workArea));
    };
    // A person's keys go to the widget with the focus, which reaches a new box a
    // moment after it is shown.
    const auto focusInBox = [box] {
      const QWidget* focused = QApplication::focusWidget();
      return focused != nullptr && focused->window() == box;
    };
    if (!QTest::qWaitFor(focusInBox, 10000)) seen.problems << QStringLiteral("no focus in the box");
    wait(false, "shown");
    QTest::mouseClick(button, Qt::LeftButton);
    wait(true, "after Show Details...");
    seen.shownText = view->toPlainText();
    seen.wraps = view->lineWrapMode() != QTextEdit::NoWrap;
    seen.sidewaysRange = view->horizontalScrollBar()->maximum();
    QTest::mouseClick(button, Qt::LeftButton);
    wait(false, "after Hide Details...");
    QTest::mouseClick(button, Qt::LeftButton);
    wait(true, "after Show Details... once more");
    if (!QTest::qWaitFor(focusInBox, 10000)) {
      seen.problems << QStringLiteral("the focus left the box");
      modal.close();
      return;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    seen.closedByReturn = !box->isVisible();
    if (!seen.closedByReturn) modal.close();
  };
}

// Names of a mod's creature folder, four levels deep under folder, each long
// enough that a report line of a file in it is wider than the screen.
fs::path DeepFolder(const fs::path& folder) {
  const fs::path deep = folder / "Mods of the northern kingdoms" / "dragons and wyverns" /
                        "content of the second edition" / "config of every creature";
  fs::create_directories(deep);
  return deep;
}

}  // namespace

class BoxOnScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void theFinalBoxStaysInsideTheScreen_data();
  void theFinalBoxStaysInsideTheScreen();
};

void BoxOnScreenTest::initTestCase() {
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QVERIFY2(screen.size() == QSize(1024, 768),
           qPrintable(QStringLiteral("runs on a 1024x768 screen, not %1 (see tests/app/CMakeLists.txt)")
                          .arg(Describe(screen))));
}

void BoxOnScreenTest::theFinalBoxStaysInsideTheScreen_data() {
  QTest::addColumn<int>("refused");  // files without an "attack" line, before the good ones
  QTest::addColumn<int>("good");
  QTest::addColumn<QPoint>("formAt");  // where the main window stands; (-1, -1): its own place
  QTest::newRow("two files four levels deep") << 0 << 2 << QPoint(-1, -1);
  QTest::newRow("two files, the window in the bottom right corner") << 0 << 2 << QPoint(700, 440);
  QTest::newRow("30 refused files and one good one") << 30 << 1 << QPoint(-1, -1);
}

void BoxOnScreenTest::theFinalBoxStaysInsideTheScreen() {
  QFETCH(int, refused);
  QFETCH(int, good);
  QFETCH(QPoint, formAt);
  TempDir dir;
  const fs::path deep = DeepFolder(dir.path());
  const std::string lacking = Join(CreatureWith("\"attack\"", ""));
  const std::string creature = Join(CreatureLines());
  // What a run of each kind of file gives, on copies outside the batch.
  const quilvex::RunResult refusal =
      quilvex::RunCreatureFile(dir.Write("lacking copy.json", lacking), quilvex::RunOptions{});
  const quilvex::RunResult change =
      quilvex::RunCreatureFile(dir.Write("creature copy.json", creature), quilvex::RunOptions{});
  const QString folder = QDir(BytesToText(deep.string())).canonicalPath();
  QStringList names;
  QStringList report;  // the final box's details, a line a file
  const auto add = [&](const std::string& name, const std::string& text,
                       const quilvex::RunResult& result) {
    dir.Write(fs::relative(deep / name, dir.path()).string(), text);
    names << QStringLiteral("\"%1\"").arg(QString::fromStdString(name));
    const QString path = folder + QLatin1Char('/') + QString::fromStdString(name);
    report << QString::fromStdString(quilvex::FormatChangeLine(path.toStdString(), result));
  };
  for (int i = 1; i <= refused; ++i) {
    add("refused " + std::to_string(100 + i).substr(1) + ".json", lacking, refusal);
  }
  for (int i = 1; i <= good; ++i) add("dragon " + std::to_string(i) + ".json", creature, change);

  TForm1 form;
  if (formAt.x() >= 0) form.move(formAt);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  FinalBox seen;
  ModalAnswerer answerer;
  answerer.ThenTypeIntoFileDialog(folder).ThenTypeIntoFileDialog(names.join(QLatin1Char(' ')));
  for (int i = 0; i < refused; ++i) answerer.ThenReadMessageBox();
  answerer.Then(LookAtFinalBox(seen, form));
  QTest::mouseClick(form.ButtonStart, Qt::LeftButton);

  QVERIFY2(answerer.AllStepsTaken() && answerer.problems().isEmpty(),
           qPrintable(answerer.Report()));
  QVERIFY(seen.met);
  QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems.join(QLatin1Char('\n'))));
  // Every file of the batch has its line, and the area holds all of them, each on
  // one row that scrolls sideways: the lines are wider than the screen.
  QCOMPARE(seen.details.split(QLatin1Char('\n')), report);
  QCOMPARE(seen.shownText, seen.details);
  QVERIFY(!seen.wraps);
  QVERIFY2(seen.sidewaysRange > 0, "the longest line is wider than the details area");
  QVERIFY(seen.closedByReturn);
}

QUILVEX_QTEST_MAIN(BoxOnScreenTest)
#include "box_on_screen_test.moc"
