// Batches through the window with the seam in place of the modal dialog and boxes:
// the order of events, refusals, raised errors, and paths as users have them.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/change_report.h"
#include "tests/reference/by_key.h"
#include "app/form1.h"
#include "app/path_text.h"
#include "engine/file_run.h"
#include "tests/app/fake_prompts.h"
#include "tests/app/private_home.h"
#include "tests/support/balance_fixture.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/process_file.h"
#include "text/readers.h"

namespace fs = std::filesystem;
using quilvex::app::BytesToText;
using quilvex::test::CreatureLines;
using quilvex::test::CreatureWith;
using quilvex::test::FakePrompts;
using quilvex::test::Join;
using quilvex::test::ReadBytes;
using quilvex::test::TempDir;
using quilvex::test::WriteBytes;
using quilvex::test::WrongLayoutCreature;

namespace {

// Drives the main form through whole batches and checks which boxes came up, in what order, with
// what text, and what is left on disk. A test writes creature files to a temporary folder, queues
// the answers the file dialog is to give, builds the form on the fake prompts, lets them watch it,
// and then presses Start. The batch runs to its end inside that press, so the recorded events and
// the files can be examined straight after it. Selections must be queued before the press that
// uses them, and are served in order.
const QString kFinished = QStringLiteral("Calculation is finished!");

// Builds one expected entry of the prompts' log, with one state for both buttons: a cancelled
// dialog gives "dialog | start on, exit on". The single arg call fills both places, since
// QString::arg replaces every occurrence of the lowest marker. It is applied to the suffix alone,
// so a "%20" in a file name within text stays as it is.
QString Line(const QString& kind, const QString& text, bool enabled) {
  const QString state = enabled ? QStringLiteral("on") : QStringLiteral("off");
  QString line = kind;
  if (!text.isEmpty()) line += QLatin1Char(' ') + text;
  return line + QStringLiteral(" | start %1, exit %1").arg(state);
}

// The text expected in the box of a refused file. The reason is not part of it: that is checked in
// the event's details.
QString Refused(const fs::path& path) {
  return QStringLiteral("Error working with ") + BytesToText(path.string());
}

void Click(TForm1& form) { QTest::mouseClick(form.ButtonStart, Qt::LeftButton); }

}  // namespace

class BatchWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cancelShowsTheFinalMessageAndTouchesNothing();
  void threeFilesWithTheSecondRefused();
  void aRaisedErrorStopsTheBatchAndTheWindowStaysUsable();
  void aFileThatVanishedAfterTheSelectionIsARaisedError();
  void oneDialogServesEveryBatch();
  void pathsWithSpacesUtf8LettersAndLengthReachTheEngine();
  void theCheckBoxIsReadJustBeforeEachFile();
  void eachCreatureOfAFileAndEachFileOfPatchesIsTold();
  void aModJsonThatCannotBeReadStopsTheBatchAtItsTurn();
  void theFocusIsBackOnStartAfterTheBatch_data();
  void theFocusIsBackOnStartAfterTheBatch();
  void theReportButtonOpensThePageOrSaysWhereItIs_data();
  void theReportButtonOpensThePageOrSaysWhereItIs();
};

// A cancel skips the batch but not the final message. Both buttons are still on while that message
// is up, unlike the final message of a batch that ran, and the details are empty because there is
// no file to report on.
void BatchWindowTest::cancelShowsTheFinalMessageAndTouchesNothing() {
  TempDir dir;
  const std::string bytes = Join(CreatureLines());
  const fs::path file = dir.Write("a.json", bytes);
  FakePrompts prompts;
  // An empty optional stands for a dialog the user cancelled; a list of paths stands for an
  // accepted one.
  prompts.QueueSelection(std::nullopt);
  TForm1 form(prompts);
  // The form takes the prompts in its constructor, so they can be told of the form only after it
  // exists, and must be before the first click for the button states to be recorded.
  prompts.Watch(form);
  Click(form);
  QCOMPARE(prompts.Log(),
           (QStringList{Line("dialog", {}, true), Line("message", kFinished, true)}));
  QCOMPARE(prompts.events()[0].dialog, &form.OpenDialog1());
  QCOMPARE(prompts.events()[1].parent, &form);
  QVERIFY(prompts.events()[1].details.isEmpty());
  QVERIFY(form.ButtonStart->isEnabled());
  QVERIFY(form.ButtonExit->isEnabled());
  QVERIFY(ReadBytes(file) == bytes);
  QVERIFY(!fs::exists(dir.path() / "a.json_back"));
}

void BatchWindowTest::threeFilesWithTheSecondRefused() {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const std::string lacking = Join(CreatureWith("\"attack\"", "\t\"strength\" : 4,"));
  const std::vector<fs::path> files = {dir.Write("first.json", good),
                                       dir.Write("second.json", lacking),
                                       dir.Write("third.json", good)};
  FakePrompts prompts;
  prompts.QueueSelection(QStringList{BytesToText(files[0].string()), BytesToText(files[1].string()),
                                     BytesToText(files[2].string())});
  TForm1 form(prompts);
  prompts.Watch(form);
  // While a box is up, the second file must already have been run and the third not.
  std::vector<bool> thirdBackedUpAtBox;
  prompts.whileShown = [&](const quilvex::test::PromptEvent& event) {
    if (event.kind != "dialog")
      thirdBackedUpAtBox.push_back(fs::exists(dir.path() / "third.json_back"));
  };
  Click(form);

  QCOMPARE(prompts.Log(),
           (QStringList{Line("dialog", {}, true), Line("message", Refused(files[1]), false),
                        Line("message", kFinished, false)}));
  QCOMPARE(prompts.events()[1].text,
           QStringLiteral("Error working with ") + dir.path().c_str() + "/second.json");
  QVERIFY2(prompts.events()[1].details.contains(QStringLiteral("\"attack\"")),
           qPrintable(prompts.events()[1].details));
  QCOMPARE(prompts.events()[1].details,
           QString::fromStdString(
               quilvex::RunCreatureFile(dir.Write("copy.json", lacking), quilvex::RunOptions{})
                   .refusal->reason));
  // The final box lists every file of the batch, in batch order, with what happened to it.
  // The counts and the folder come first, then each file named from there.
  const QStringList report = prompts.events()[2].details.split(QLatin1Char('\n'));
  QCOMPARE(report.size(), 5);
  QCOMPARE(report[0], QStringLiteral("3 files: 2 processed, 1 refused, 0 with nothing to compute"));
  QCOMPARE(report[1], QStringLiteral("Folder: ") + BytesToText(dir.path().string()));
  QVERIFY2(report[2].startsWith(QStringLiteral("first.json: ")), qPrintable(report[2]));
  QCOMPARE(report[3], QStringLiteral("second.json: refused: ") + prompts.events()[1].details);
  QVERIFY2(report[4].startsWith(QStringLiteral("third.json: ")), qPrintable(report[4]));
  QCOMPARE(thirdBackedUpAtBox, (std::vector<bool>{false, true}));
  QVERIFY(form.ButtonStart->isEnabled());
  QVERIFY(form.ButtonExit->isEnabled());
  // Every backup holds the file as it was selected; the refused file is untouched.
  const std::string originals[] = {good, lacking, good};
  for (std::size_t i = 0; i < files.size(); ++i) {
    QVERIFY2(ReadBytes(fs::path(files[i].string() + "_back")) == originals[i], files[i].c_str());
  }
  QVERIFY(ReadBytes(files[1]) == lacking);
}

// A raised error, unlike a refusal, ends the batch: the file before it is done, the file itself is
// backed up but unchanged, and the one after it is never reached. There is an error box in place
// of the final message, and the buttons are already on again while it is up.
void BatchWindowTest::aRaisedErrorStopsTheBatchAndTheWindowStaysUsable() {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const std::string wrong = WrongLayoutCreature();
  const std::vector<fs::path> files = {dir.Write("a.json", good), dir.Write("b.json", wrong),
                                       dir.Write("c.json", good)};
  // The message the engine raises for b.json, read once beforehand.
  QString expectedMessage;
  // If the engine did not raise here, expectedMessage would stay empty and the checks on its
  // content below would fail, so the test cannot pass by accident.
  try {
    quilvex::ProcessCreatureFile(files[1], false);
  } catch (const std::exception& error) {
    expectedMessage = QString::fromUtf8(error.what());
  }
  // The direct call above left a backup of its own. It has to go, or the later check for
  // b.json_back would pass even if the batch wrote none.
  fs::remove(dir.path() / "b.json_back");
  QVERIFY(expectedMessage.contains(QStringLiteral("b.json")));
  QVERIFY(expectedMessage.contains(QStringLiteral("\"attack\"")));

  FakePrompts prompts;
  prompts.QueueSelection(QStringList{BytesToText(files[0].string()), BytesToText(files[1].string()),
                                     BytesToText(files[2].string())});
  // Meant for the second click, after the error.
  prompts.QueueSelection(std::nullopt);
  TForm1 form(prompts);
  prompts.Watch(form);
  Click(form);

  QCOMPARE(prompts.Log(),
           (QStringList{Line("dialog", {}, true), Line("error", expectedMessage, true)}));
  QCOMPARE(prompts.events()[1].parent, &form);
  QVERIFY(form.ButtonStart->isEnabled());
  QVERIFY(form.ButtonExit->isEnabled());
  QVERIFY(fs::exists(dir.path() / "a.json_back"));
  QVERIFY(ReadBytes(files[1]) == wrong);
  QVERIFY(ReadBytes(dir.path() / "b.json_back") == wrong);
  QVERIFY(!fs::exists(dir.path() / "c.json_back"));
  QVERIFY(ReadBytes(files[2]) == good);

  // The window is usable afterwards: the next batch runs as usual.
  prompts.Clear();
  // No selection is queued here: the click uses up the cancel queued before the first one, so
  // Clear must drop the recorded events but keep the waiting answers.
  Click(form);
  QCOMPARE(prompts.Log(),
           (QStringList{Line("dialog", {}, true), Line("message", kFinished, true)}));
}

// The file disappears between being chosen and being read. That counts as a raised error and not
// as a refusal, so later.json is not touched, and no backup appears for a file that could not be
// read.
void BatchWindowTest::aFileThatVanishedAfterTheSelectionIsARaisedError() {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const fs::path kept = dir.Write("kept.json", good);
  const fs::path gone = dir.Write("gone.json", good);
  const fs::path later = dir.Write("later.json", good);
  FakePrompts prompts;
  prompts.QueueSelection(QStringList{BytesToText(kept.string()), BytesToText(gone.string()),
                                     BytesToText(later.string())});
  // Runs while the dialog is up, before the form has the selection: the paths it then receives
  // already include one that no longer exists.
  prompts.whileShown = [&](const quilvex::test::PromptEvent& event) {
    if (event.kind == "dialog") fs::remove(gone);
  };
  TForm1 form(prompts);
  prompts.Watch(form);
  Click(form);

  QCOMPARE(prompts.events().size(), std::size_t{2});
  QCOMPARE(prompts.events()[1].kind, QStringLiteral("error"));
  QVERIFY2(prompts.events()[1].text.contains(BytesToText(gone.string())),
           qPrintable(prompts.events()[1].text));
  QVERIFY(prompts.events()[1].startEnabled);
  QVERIFY(fs::exists(dir.path() / "kept.json_back"));
  QVERIFY(!fs::exists(dir.path() / "gone.json_back"));
  QVERIFY(!fs::exists(dir.path() / "later.json_back"));
  QVERIFY(form.ButtonStart->isEnabled() && form.ButtonExit->isEnabled());
}

// Each cancelled batch records two events, the dialog and the final message, so the dialogs are
// events 0 and 2. Both must be the very object the form owns, not one created anew for each click.
void BatchWindowTest::oneDialogServesEveryBatch() {
  FakePrompts prompts;
  prompts.QueueSelection(std::nullopt);
  prompts.QueueSelection(std::nullopt);
  TForm1 form(prompts);
  prompts.Watch(form);
  Click(form);
  Click(form);
  QCOMPARE(prompts.events().size(), std::size_t{4});
  QCOMPARE(prompts.events()[0].dialog, &form.OpenDialog1());
  QCOMPARE(prompts.events()[2].dialog, &form.OpenDialog1());
}

// Checks that a path keeps its exact bytes on the way from the dialog's text to the engine and
// back into the messages. Trimming, Unicode normalisation, or treating a name as a URL, markup or
// a format string would each break one of the names below.
void BatchWindowTest::pathsWithSpacesUtf8LettersAndLengthReachTheEngine() {
  TempDir dir;
  // Folders with spaces and letters of several scripts, nested to a long path.
  fs::path folder =
      dir.path() / u8"Mod mit Leerzeichen" / u8"Kreaturen ÄÖÜ äöü ß" / u8"Δράκος 日本語 🐉";
  const std::string longName(200, 'x');
  // Each name has 2 + 200 + 3 = 205 bytes in UTF-8, under the 255 that common Linux file systems
  // allow for one name. Six of them with their separators add 1236 bytes, which is why the whole
  // must exceed 1200.
  for (int i = 0; i < 6; ++i) folder /= std::to_string(i) + " " + longName + " é";
  fs::create_directories(folder);
  QVERIFY(folder.native().size() > 1200);

  const std::string good = Join(CreatureLines());
  const std::string lacking = Join(CreatureWith("\"defense\"", ""));
  const std::vector<fs::path> files = {
      folder / u8"Drache mit Flügeln.json",
      folder / u8"caf\u00e9 precomposed.json",  // é as one code point
      folder / u8"cafe\u0301 decomposed.json",  // e and a combining accent
      folder / u8"refused 'quote' #1 %20 & <b>.json",
      dir.path() / u8"   leading and trailing spaces   .json",
  };
  // Only the file at index 3 lacks "defense", so exactly one refusal is expected among the five.
  for (const fs::path& file : files) WriteBytes(file, file == files[3] ? lacking : good);
  // The two spellings of café are two different files and must stay two.
  QVERIFY(!fs::equivalent(files[1], files[2]));

  QStringList selection;
  for (const fs::path& file : files) selection << BytesToText(file.string());
  // What the dialog reports is text; its bytes on the file system are the path's.
  for (int i = 0; i < selection.size(); ++i) {
    QVERIFY(QFile::encodeName(selection[i]).toStdString() == files[std::size_t(i)].native());
  }

  FakePrompts prompts;
  prompts.QueueSelection(selection);
  TForm1 form(prompts);
  prompts.Watch(form);
  Click(form);

  QCOMPARE(
      prompts.Log(),
      (QStringList{Line("dialog", {}, true),
                   Line("message", QStringLiteral("Error working with ") + selection[3], false),
                   Line("message", kFinished, false)}));
  const QByteArray refusedBytes = QFile::encodeName(prompts.events()[1].text);
  // Compared as bytes as well as text, so that a change of encoding or of accents on the way to
  // the box shows up.
  QVERIFY(refusedBytes.toStdString() == "Error working with " + files[3].native());
  for (const fs::path& file : files) {
    const fs::path backup = file.native() + "_back";
    QVERIFY2(fs::exists(backup), backup.c_str());
    QVERIFY(ReadBytes(backup) == (file == files[3] ? lacking : good));
  }

  // A raised error names the path byte for byte as well.
  WriteBytes(files[2], WrongLayoutCreature());
  prompts.Clear();
  prompts.QueueSelection(QStringList{selection[2]});
  Click(form);
  QCOMPARE(prompts.events().size(), std::size_t{2});
  QCOMPARE(prompts.events()[1].kind, QStringLiteral("error"));
  // Zero is the position of the match: the message must begin with the path, not merely contain
  // it.
  QVERIFY(QFile::encodeName(prompts.events()[1].text).toStdString().find(files[2].native()) == 0);
}

// The box starts unticked and is ticked between two files of one batch. The first file keeps its
// attack of 8 and the third comes out with 7, so the option cannot have been read once at the
// start. The middle file exists only to be refused, which gives a box during which to tick.
void BatchWindowTest::theCheckBoxIsReadJustBeforeEachFile() {
  TempDir dir;
  // Attack 8 is above the level-1 limit of 7: only a balanced run changes it.
  const std::string strong = Join(quilvex::test::BalanceCreatureLines(1, {8, 2, 10, 1, 3}));
  const std::vector<fs::path> files = {dir.Write("a.json", strong), dir.Write("b.json", "{\n}\n"),
                                       dir.Write("c.json", strong)};
  FakePrompts prompts;
  prompts.QueueSelection(QStringList{BytesToText(files[0].string()), BytesToText(files[1].string()),
                                     BytesToText(files[2].string())});
  TForm1 form(prompts);
  prompts.Watch(form);
  // The user ticks the box while b.json's refusal is on the screen.
  prompts.whileShown = [&](const quilvex::test::PromptEvent& event) {
    if (event.text.startsWith(QStringLiteral("Error working with "))) {
      form.CheckBoxBalance->setChecked(true);
    }
  };
  Click(form);
  // Reads the value back from the file on disk, after the batch has rewritten it.
  const auto attack = [](const fs::path& file) {
    return quilvex::ReadKeyValue(quilvex::ParseCreatureText(ReadBytes(file)), "\"attack\"");
  };
  QCOMPARE(attack(files[0]), 8);
  QCOMPARE(attack(files[2]), 7);
}

void BatchWindowTest::eachCreatureOfAFileAndEachFileOfPatchesIsTold() {
  TempDir dir;
  const std::vector<std::string> plain = CreatureLines();
  const std::vector<std::string> strong = CreatureWith("\"attack\"", "\t\"attack\" : 9,");
  std::vector<std::string> lines = {"{", "\t\"angelX\" : {"};
  lines.insert(lines.end(), plain.begin() + 1, plain.end() - 1);
  lines.push_back("\t},");
  lines.push_back("\t\"angelY\" : {");
  lines.insert(lines.end(), strong.begin() + 1, strong.end() - 1);
  lines.push_back("\t}");
  lines.push_back("}");
  const std::string patches = Join({"{", "\t\"core:goldDragon\" : { \"aiValue\" : 8700 }", "}"});
  const std::vector<fs::path> files = {dir.Write("angels.json", Join(lines)),
                                       dir.Write("patches.json", patches)};
  // What each creature's line says, as a file of its own says it.
  const auto told = [&](const std::vector<std::string>& creature) {
    const fs::path alone = dir.Write("alone.json", Join(creature));
    const quilvex::RunResult result = quilvex::RunCreatureFile(alone, quilvex::RunOptions{});
    return QString::fromStdString(
        quilvex::FormatChangeLine(alone, result).substr(alone.string().size() + 2));
  };
  const QStringList expectedReport = {
      QStringLiteral("2 files: 1 processed, 0 refused, 1 with nothing to compute"),
      QStringLiteral("Folder: ") + BytesToText(dir.path().string()),
      QStringLiteral("angels.json: angelX: ") + told(plain),
      QStringLiteral("angels.json: angelY: ") + told(strong),
      QStringLiteral("patches.json: holds only changes to creatures of other mods "
                     "(core:goldDragon); nothing to compute")};

  FakePrompts prompts;
  prompts.QueueSelection(
      QStringList{BytesToText(files[0].string()), BytesToText(files[1].string())});
  TForm1 form(prompts);
  prompts.Watch(form);
  Click(form);

  // A file with nothing to compute is no error: only the final box tells it.
  QCOMPARE(prompts.Log(),
           (QStringList{Line("dialog", {}, true), Line("message", kFinished, false)}));
  QCOMPARE(prompts.events()[1].details.split(QLatin1Char('\n')), expectedReport);
  QVERIFY(ReadBytes(files[1]) == patches);
  QVERIFY(ReadBytes(fs::path(files[1].string() + "_back")) == patches);
}

// A broken mod file raises its error when its turn comes, not before the batch starts: a.json is
// already done by then and c.json is not reached. Unlike a creature file with a wrong layout, it
// gets no backup.
void BatchWindowTest::aModJsonThatCannotBeReadStopsTheBatchAtItsTurn() {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const fs::path a = dir.Write("a.json", good);
  const fs::path c = dir.Write("c.json", good);
  fs::create_directory(dir.path() / "Mod");
  const fs::path mod = dir.Write("Mod/MOD.json", "{ \"creatures\" : [ \"a\" ]\n");
  FakePrompts prompts;
  prompts.QueueSelection(
      QStringList{BytesToText(a.string()), BytesToText(mod.string()), BytesToText(c.string())});
  TForm1 form(prompts);
  prompts.Watch(form);
  Click(form);

  const QString message =
      BytesToText(mod.string()) + QStringLiteral(
                                      ", line 2, column 1: this is not valid JSON: Missing a "
                                      "comma or '}' after an object member.\nThe line reads: ");
  QCOMPARE(prompts.Log(), (QStringList{Line("dialog", {}, true), Line("error", message, true)}));
  QVERIFY(fs::exists(dir.path() / "a.json_back"));
  QVERIFY(!fs::exists(dir.path() / "c.json_back"));
  QVERIFY(ReadBytes(c) == good);
  QVERIFY(!fs::exists(mod.string() + "_back"));
}

// One row for each way a batch can end. The names must match the files the test below writes, and
// lastBox is the kind of the last event recorded.
void BatchWindowTest::theFocusIsBackOnStartAfterTheBatch_data() {
  QTest::addColumn<QString>("selected");  // a file name, or empty for a cancel
  QTest::addColumn<QString>("lastBox");
  QTest::newRow("a cancel") << QString() << "message";
  QTest::newRow("a batch with a refusal") << "lacking.json"
                                          << "message";
  QTest::newRow("a raised error") << "wrong.json"
                                  << "error";
}

// Start is disabled while files are processed, and a disabled widget cannot hold the focus, so the
// form has to give it back however the batch ends. Otherwise a keyboard user could not start the
// next batch with Return.
void BatchWindowTest::theFocusIsBackOnStartAfterTheBatch() {
  QFETCH(QString, selected);
  QFETCH(QString, lastBox);
  TempDir dir;
  dir.Write("lacking.json", Join(CreatureWith("\"attack\"", "")));
  dir.Write("wrong.json", WrongLayoutCreature());
  FakePrompts prompts;
  if (selected.isEmpty()) {
    prompts.QueueSelection(std::nullopt);
  } else {
    prompts.QueueSelection(QStringList{BytesToText((dir.path() / selected.toStdString()).string())});
  }
  TForm1 form(prompts);
  prompts.Watch(form);
  form.show();
  // Without an active window QApplication::focusWidget() is null and key events have no focused
  // widget to go to, so nothing below would hold.
  QVERIFY(QTest::qWaitForWindowActive(&form));
  // Start pressed by Return, as a person at the keyboard does.
  form.ButtonStart->setFocus(Qt::TabFocusReason);
  // Sent to the window and not to the button, so the key goes to whichever widget has the focus.
  // Sent to the button, it would reach Start even if the focus were elsewhere.
  QTest::keyClick(form.windowHandle(), Qt::Key_Return);

  // Guards the call of back() below, which is undefined on an empty container.
  QVERIFY(!prompts.events().empty());
  QCOMPARE(prompts.events().back().kind, lastBox);
  // Disabled during the batch, Start handed the focus on; it has it back, so the
  // next Return starts the next batch.
  QCOMPARE(QApplication::focusWidget(), form.ButtonStart);
  prompts.Clear();
  prompts.QueueSelection(std::nullopt);
  // The second Return proves the focus in use: only if it reaches Start does a new dialog appear
  // in the log. The queued cancel ends that batch at once.
  QTest::keyClick(form.windowHandle(), Qt::Key_Return);
  QCOMPARE(prompts.Log(),
           (QStringList{Line("dialog", {}, true), Line("message", kFinished, true)}));
}

void BatchWindowTest::theReportButtonOpensThePageOrSaysWhereItIs_data() {
  QTest::addColumn<bool>("browserStarts");
  QTest::newRow("a browser starts") << true;
  QTest::newRow("no browser starts") << false;
}

// "Open value report" writes the page into the temporary folder, then hands it
// to the browser; when none starts, a box says where the page is.
void BatchWindowTest::theReportButtonOpensThePageOrSaysWhereItIs() {
  QFETCH(bool, browserStarts);
  TempDir dir;
  const fs::path temp = dir.path() / "temp";
  fs::create_directories(temp);
  const QByteArray oldTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QByteArray::fromStdString(temp.string()));
  const fs::path file = dir.Write("a.json", Join(CreatureLines()));
  FakePrompts prompts;
  prompts.QueueSelection(QStringList{BytesToText(file.string())});
  prompts.pressReport = true;
  prompts.browserStarts = browserStarts;
  TForm1 form(prompts);
  prompts.Watch(form);
  Click(form);
  if (oldTemp.isNull()) qunsetenv("TMPDIR"); else qputenv("TMPDIR", oldTemp);

  const QString page = BytesToText((temp / "quilvex-value-report-1.html").string());
  QStringList expected = {Line("dialog", {}, true), Line("message", kFinished, false),
                          Line("browser", page, false)};
  if (!browserStarts) {
    expected << Line("message",
                     QStringLiteral("No browser could be started for the value report. It is in ") +
                         page,
                     false);
  }
  QCOMPARE(prompts.Log(), expected);
  QVERIFY(prompts.events()[1].reportButton);
  const std::string html = ReadBytes(temp / "quilvex-value-report-1.html");
  QVERIFY2(html.find("title=\"" + file.string() + "\"") != std::string::npos, html.c_str());
  QVERIFY(form.ButtonStart->isEnabled());
}

QUILVEX_QTEST_MAIN(BatchWindowTest)
#include "batch_window_test.moc"
