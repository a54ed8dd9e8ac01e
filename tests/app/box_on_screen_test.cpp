// The real message boxes on screens from 800x600 to 2560x1440, at scale 1, 1.5
// and 2: however long the paths in their details, a box stays inside the work
// area, also once "Show Details..." has opened the details; its details area
// lies inside the box, shows as many rows as fit in two thirds of the work area,
// holds every line, and the last character of the longest line can be scrolled
// into view, by the keyboard too. Run on offscreen screens and under Xvfb with a
// window manager (tests/app/CMakeLists.txt says which); QUILVEX_SCREEN names the
// screen a run expects ("1920x1080@1.5"), QUILVEX_SHOTS where the final box's
// picture goes.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>
#include <cmath>
#include <optional>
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

// Shows the window and waits until the window system has shown it. A window
// manager that is still starting on a new X server may drop the first request
// to map a window, which is then never exposed: it is asked again.
bool ShowUntilExposed(QWidget& window) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    window.show();
    if (QTest::qWaitForWindowExposed(&window, 10000)) return true;
    window.hide();
  }
  return false;
}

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
  bool longestEndSeen = false;  // the last character of the longest line, scrolled into view
  bool tabReachedDetails = false;
  bool keysReachedTheLastLine = false;
  QString copied;  // what Ctrl+A, Ctrl+C put on the clipboard
  bool hasReportButton = false;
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

QAbstractButton* ButtonOfRole(const QMessageBox& box, QMessageBox::ButtonRole role) {
  for (QAbstractButton* button : box.buttons()) {
    if (box.buttonRole(button) == role) return button;
  }
  return nullptr;
}

QAbstractButton* DetailsButton(const QMessageBox& box) {
  return ButtonOfRole(box, QMessageBox::ActionRole);
}

QAbstractButton* ReportButton(const QMessageBox& box) {
  for (QAbstractButton* button : box.buttons()) {
    if (button->text() == QStringLiteral("Open value report")) return button;
  }
  return nullptr;
}

QRect OnScreen(const QWidget& widget, const QRect& rect) {
  return QRect(widget.mapToGlobal(rect.topLeft()), rect.size());
}

// Whether the details area lies inside its box and the work area, with as many
// rows as fit in two thirds of the work area (every row when there are fewer).
QString AreaProblem(const QMessageBox& box, const QTextEdit& view, const QRect& workArea) {
  const QRect area = OnScreen(view, view.rect());
  const QRect inner = OnScreen(box, box.rect());
  if (!inner.contains(area) || !workArea.contains(area)) {
    return QStringLiteral("the details area at %1 is not inside the box at %2 and the work area %3")
        .arg(Describe(area), Describe(inner), Describe(workArea));
  }
  const int room = workArea.height() * 2 / 3;
  const int rows = static_cast<int>(view.document()->size().height());
  const int line = view.fontMetrics().lineSpacing();
  if (view.height() > room || view.height() < std::min(rows, room - 2 * line)) {
    return QStringLiteral("the details area is %1 high for %2 of rows; two thirds of the work "
                          "area are %3")
        .arg(view.height())
        .arg(rows)
        .arg(room);
  }
  return {};
}

// Whether the place of cursor, once the view has scrolled to it, is on the
// screen inside the area and its box.
bool ScrolledIntoView(const QMessageBox& box, QTextEdit& view, const QTextCursor& cursor) {
  view.setTextCursor(cursor);
  view.ensureCursorVisible();
  const QRect at = OnScreen(*view.viewport(), view.cursorRect());
  return OnScreen(*view.viewport(), view.viewport()->rect()).contains(at) &&
         OnScreen(box, box.rect()).contains(at);
}

// The end of the widest line of the details.
QTextCursor EndOfLongestLine(const QTextEdit& view) {
  const QFontMetrics metrics(view.font());
  QTextBlock longest = view.document()->firstBlock();
  for (QTextBlock block = longest; block.isValid(); block = block.next()) {
    if (metrics.horizontalAdvance(block.text()) > metrics.horizontalAdvance(longest.text())) {
      longest = block;
    }
  }
  QTextCursor cursor(longest);
  cursor.movePosition(QTextCursor::EndOfBlock);
  return cursor;
}

// Whether the keys took the area's cursor to the end of the details and its
// row is wholly in view.
bool LastLineInView(QTextEdit& view) {
  const QRect at = view.cursorRect();
  return view.textCursor().atEnd() && at.top() >= 0 && at.bottom() < view.viewport()->height();
}

// Presses Tab until the details area has the focus, at most once a control.
bool TabToDetails(QMessageBox& box, const QTextEdit& view) {
  for (int press = 0; press < 8; ++press) {
    if (QApplication::focusWidget() == &view) return true;
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &box,
                    Qt::Key_Tab);
  }
  return QApplication::focusWidget() == &view;
}

// A step that opens and closes the details of the final box and waits each time
// for the box to lie inside the work area of the main window's screen; looks at
// the details area, scrolls it by the keyboard and copies it; saves a picture of
// the box to shot when given; then presses Return on what has the focus.
ModalAnswerer::Step LookAtFinalBox(FinalBox& seen, const QWidget& form, const QString& shot) {
  return [&seen, &form, shot](QWidget& modal) {
    seen.met = true;
    auto* box = qobject_cast<QMessageBox*>(&modal);
    QAbstractButton* button = box != nullptr ? DetailsButton(*box) : nullptr;
    auto* view = box != nullptr ? box->findChild<QTextEdit*>() : nullptr;
    if (button == nullptr || view == nullptr) {
      seen.problems << QStringLiteral("no message box with details");
      modal.close();
      return;
    }
    seen.hasReportButton = ReportButton(*box) != nullptr;
    seen.workArea = form.screen()->availableGeometry();
    seen.details = box->detailedText();
    const auto inside = [&](bool detailsShown) {
      return view->isVisible() == detailsShown && WhollyInside(*box, seen.workArea) &&
             (!detailsShown || AreaProblem(*box, *view, seen.workArea).isEmpty());
    };
    // A window manager moves the box a moment after it asked to be moved.
    const auto wait = [&](bool detailsShown, const char* when) {
      if (QTest::qWaitFor([&] { return inside(detailsShown); }, 10000)) return;
      seen.problems << QStringLiteral("%1: the box at %2 is not inside the work area %3")
                           .arg(QLatin1String(when), Describe(box->frameGeometry()),
                                Describe(seen.workArea));
      if (detailsShown) seen.problems << AreaProblem(*box, *view, seen.workArea);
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
    seen.longestEndSeen = ScrolledIntoView(*box, *view, EndOfLongestLine(*view));
    // Back to the top, then by the keyboard only: Tab to the area, Ctrl+End.
    view->setTextCursor(QTextCursor(view->document()));
    view->verticalScrollBar()->setValue(0);
    view->horizontalScrollBar()->setValue(0);
    QTest::mouseClick(button, Qt::LeftButton);
    wait(false, "after Hide Details...");
    QTest::mouseClick(button, Qt::LeftButton);
    wait(true, "after Show Details... once more");
    seen.tabReachedDetails = TabToDetails(*box, *view);
    if (seen.tabReachedDetails) {
      QTest::keyClick(view, Qt::Key_PageDown);
      QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
      seen.keysReachedTheLastLine = QTest::qWaitFor([&] { return LastLineInView(*view); }, 5000);
      QApplication::clipboard()->clear();
      QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
      seen.copied = QApplication::clipboard()->text();
      QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    }
    if (!shot.isEmpty()) box->grab().save(shot);
    if (!QTest::qWaitFor(focusInBox, 10000)) {
      seen.problems << QStringLiteral("the focus left the box");
      modal.close();
      return;
    }
    // Return closes the box, also from the details area.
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

// The screen a run expects, from QUILVEX_SCREEN ("1920x1080@1.5"): its size in
// the screen's own pixels and the scale; nothing when it is not set.
struct ExpectedScreen {
  QSize pixels;
  double scale = 1;
};

std::optional<ExpectedScreen> ScreenOfThisRun() {
  const QString text = qEnvironmentVariable("QUILVEX_SCREEN");
  const QStringList sizeAndScale = text.split(QLatin1Char('@'));
  const QStringList size = sizeAndScale.value(0).split(QLatin1Char('x'));
  if (text.isEmpty() || size.size() != 2) return std::nullopt;
  return ExpectedScreen{QSize(size[0].toInt(), size[1].toInt()),
                        sizeAndScale.size() > 1 ? sizeAndScale[1].toDouble() : 1.0};
}

// A stand-in for the browser: an xdg-open first on the search path that writes
// down what it was given, one line a start.
struct StandInBrowser {
  explicit StandInBrowser(const TempDir& dir)
      : record(dir.path() / "browser record.txt"), oldPath(qgetenv("PATH")) {
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    const fs::path script = bin / "xdg-open";
    quilvex::test::WriteBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + oldPath);
  }
  ~StandInBrowser() { qputenv("PATH", oldPath); }

  // The file of each start, as a path.
  QStringList Opened() const {
    QFile file(BytesToText(record.string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList opened;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
      if (line.isEmpty()) continue;
      const QUrl url(line);
      opened << (url.isLocalFile() ? url.toLocalFile() : line);
    }
    return opened;
  }

  fs::path record;
  QByteArray oldPath;
};

}  // namespace

class BoxOnScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void theFinalBoxStaysInsideTheScreen_data();
  void theFinalBoxStaysInsideTheScreen();
  void theReportButtonOpensTheBatchsPageInTheBrowser();
};

void BoxOnScreenTest::initTestCase() {
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  const std::optional<ExpectedScreen> expected = ScreenOfThisRun();
  QVERIFY2(expected, "QUILVEX_SCREEN names the screen of the run (see tests/app/CMakeLists.txt)");
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
  QVERIFY2(std::abs(pixels.width() - expected->pixels.width()) <= 1 &&
               std::abs(pixels.height() - expected->pixels.height()) <= 1 &&
               std::abs(screen->devicePixelRatio() - expected->scale) < 0.01,
           qPrintable(QStringLiteral("runs on a screen of %1x%2 pixels at scale %3, not %4 at %5")
                          .arg(expected->pixels.width())
                          .arg(expected->pixels.height())
                          .arg(expected->scale)
                          .arg(Describe(screen->geometry()))
                          .arg(screen->devicePixelRatio())));
}

void BoxOnScreenTest::theFinalBoxStaysInsideTheScreen_data() {
  QTest::addColumn<int>("refused");  // files without an "attack" line, before the good ones
  QTest::addColumn<int>("good");
  QTest::addColumn<bool>("inCorner");  // the main window in the work area's bottom right corner
  QTest::newRow("two files four levels deep") << 0 << 2 << false;
  QTest::newRow("two files, the window in the bottom right corner") << 0 << 2 << true;
  QTest::newRow("30 refused files and one good one") << 30 << 1 << false;
}

void BoxOnScreenTest::theFinalBoxStaysInsideTheScreen() {
  QFETCH(int, refused);
  QFETCH(int, good);
  QFETCH(bool, inCorner);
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
  // The final box's details: the counts, the folder, a line a file named from there.
  QStringList report = {
      QStringLiteral("%1 files: %2 processed, %3 refused, 0 with nothing to compute")
          .arg(refused + good)
          .arg(good)
          .arg(refused),
      QStringLiteral("Folder: ") + folder};
  const auto add = [&](const std::string& name, const std::string& text,
                       const quilvex::RunResult& result) {
    dir.Write(fs::relative(deep / name, dir.path()).string(), text);
    names << QStringLiteral("\"%1\"").arg(QString::fromStdString(name));
    report << QString::fromStdString(quilvex::FormatChangeLine(name, result));
  };
  for (int i = 1; i <= refused; ++i) {
    add("refused " + std::to_string(100 + i).substr(1) + ".json", lacking, refusal);
  }
  for (int i = 1; i <= good; ++i) {
    // A name of 200 letters: its line is wider than any box on these screens.
    add("dragon " + std::to_string(i) +
            " of the far northern kingdoms, the second edition of the book of dragons and "
            "wyverns that the elder council of the mountain keeps in its library of every "
            "creature ever seen.json",
        creature, change);
  }

  TForm1 form;
  QVERIFY(ShowUntilExposed(form));
  if (inCorner) {
    const QRect work = form.screen()->availableGeometry();
    form.move(work.right() - form.frameGeometry().width(),
              work.bottom() - form.frameGeometry().height());
  }

  FinalBox seen;
  ModalAnswerer answerer;
  answerer.ThenTypeIntoFileDialog(folder).ThenTypeIntoFileDialog(names.join(QLatin1Char(' ')));
  for (int i = 0; i < refused; ++i) answerer.ThenReadMessageBox();
  // The picture of the box of many files, for the README.
  const QString shotDir = qEnvironmentVariable("QUILVEX_SHOTS");
  const QString shot = refused > 0 && !shotDir.isEmpty()
                           ? shotDir + QStringLiteral("/final-box-") +
                                 qEnvironmentVariable("QUILVEX_SCREEN") + QStringLiteral(".png")
                           : QString();
  answerer.Then(LookAtFinalBox(seen, form, shot));
  QTest::mouseClick(form.ButtonStart, Qt::LeftButton);

  QVERIFY2(answerer.AllStepsTaken() && answerer.problems().isEmpty(),
           qPrintable(answerer.Report()));
  QVERIFY(seen.met);
  QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems.join(QLatin1Char('\n'))));
  // Every file of the batch has its line, and the area holds all of them, each on
  // one row that scrolls sideways: the lines are wider than the box.
  QCOMPARE(seen.details.split(QLatin1Char('\n')), report);
  QCOMPARE(seen.shownText, seen.details);
  QVERIFY(!seen.wraps);
  QVERIFY2(seen.sidewaysRange > 0, "the longest line is wider than the details area");
  QVERIFY2(seen.longestEndSeen, "the end of the longest line can be scrolled into view");
  QVERIFY2(seen.tabReachedDetails, "Tab reaches the details");
  QVERIFY2(seen.keysReachedTheLastLine, "Ctrl+End scrolls the details to their last line");
  QCOMPARE(seen.copied, seen.details);
  QVERIFY(seen.hasReportButton);
  QVERIFY(seen.closedByReturn);
}

// "Open value report" closes the box and opens, in the default browser, a new
// file in the temporary folder that holds the batch's report.
void BoxOnScreenTest::theReportButtonOpensTheBatchsPageInTheBrowser() {
  TempDir dir;
  const fs::path temp = dir.path() / "temp";
  fs::create_directories(temp);
  const QByteArray oldTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QByteArray::fromStdString(temp.string()));
  const StandInBrowser browser(dir);
  const std::string creature = Join(CreatureLines());
  dir.Write("dragon.json", creature);
  const QString folder = QDir(BytesToText(dir.path().string())).canonicalPath();

  TForm1 form;
  QVERIFY(ShowUntilExposed(form));
  // The offscreen platform starts no programs: there the window says where the
  // page is.
  const bool browserStarts = QGuiApplication::platformName() != QStringLiteral("offscreen");
  const QString page = BytesToText((temp / "quilvex-value-report-1.html").string());
  bool pressed = false;
  ModalAnswerer answerer;
  answerer.ThenTypeIntoFileDialog(folder)
      .ThenTypeIntoFileDialog(QStringLiteral("\"dragon.json\""))
      .Then([&pressed](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        QAbstractButton* button = box != nullptr ? ReportButton(*box) : nullptr;
        if (button == nullptr) {
          modal.close();
          return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        pressed = !box->isVisible();
        if (!pressed) modal.close();
      });
  if (!browserStarts) answerer.ThenReadMessageBox();
  QTest::mouseClick(form.ButtonStart, Qt::LeftButton);
  QVERIFY2(answerer.AllStepsTaken() && answerer.problems().isEmpty(),
           qPrintable(answerer.Report()));
  QVERIFY2(pressed, "the final box has \"Open value report\", which closes it");
  if (oldTemp.isNull()) qunsetenv("TMPDIR"); else qputenv("TMPDIR", oldTemp);
  if (browserStarts) {
    // The stand-in writes down its start on its own time.
    QVERIFY(QTest::qWaitFor([&] { return !browser.Opened().isEmpty(); }, 30000));
    QCOMPARE(browser.Opened(), QStringList{page});
  } else {
    QCOMPARE(answerer.log().last(),
             QStringLiteral("box none: No browser could be started for the value report. It is "
                            "in ") + page);
  }
  const std::string html = quilvex::test::ReadBytes(temp / "quilvex-value-report-1.html");
  QVERIFY2(html.rfind("<!DOCTYPE html>", 0) == 0, html.c_str());
  QVERIFY2(html.find("title=\"" + (dir.path() / "dragon.json").string() + "\"") != std::string::npos,
           html.c_str());
  QVERIFY(form.ButtonStart->isEnabled());
}

QUILVEX_QTEST_MAIN(BoxOnScreenTest)
#include "box_on_screen_test.moc"
