// The names read from the open-file dialog's name field, and the files they name.
#include "app/typed_names.h"

#include <QDir>
#include <QTest>

#include "tests/app/private_home.h"
#include "tests/support/temp_dir.h"

using quilvex::app::FindTypedFiles;
using quilvex::app::TypedNames;
using quilvex::test::TempDir;

// Qt Test runs each private slot as a test and feeds namesInTheField the rows of its _data slot.
// Those rows check only the splitting of text; foundAndMissingFiles resolves names against real
// files.
class TypedNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void namesInTheField_data();
  void namesInTheField();
  void foundAndMissingFiles();
};

void TypedNamesTest::namesInTheField_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("names");
  QTest::newRow("empty") << "" << QStringList{};
  QTest::newRow("one name") << "a.json" << QStringList{"a.json"};
  // Without quotes the whole text is one name, so its inner spaces stay.
  QTest::newRow("one name with spaces") << "my dragon .json" << QStringList{"my dragon .json"};
  QTest::newRow("quoted names") << "\"a.json\" \"b c.json\"" << QStringList{"a.json", "b c.json"};
  QTest::newRow("no space between") << "\"a.json\"\"b.json\"" << QStringList{"a.json", "b.json"};
  QTest::newRow("empty quotes are no name") << "\"\" \"a.json\"" << QStringList{"a.json"};
  // The end of the text closes the last name as a quote would.
  QTest::newRow("unclosed last quote") << "\"a.json\" \"b.json" << QStringList{"a.json", "b.json"};
}

void TypedNamesTest::namesInTheField() {
  QFETCH(QString, text);
  QFETCH(QStringList, names);
  QCOMPARE(TypedNames(text), names);
}

void TypedNamesTest::foundAndMissingFiles() {
  TempDir dir;
  dir.Write("a.json", "{}");
  dir.Write("b.json", "{}");
  // The folder must exist, so that its place among the missing shows that existing is not enough.
  QDir().mkpath(QString::fromStdString((dir.path() / "sub").string()));
  const QDir folder(QString::fromStdString(dir.path().string()));
  const QString f = folder.absolutePath();
  // HOME is the test's private home.
  QFile inHome(QDir::homePath() + "/h.json");
  // Opening for writing creates the file, which is all the lookup of ~/h.json needs; gone.json is
  // never made.
  QVERIFY(inHome.open(QIODevice::WriteOnly));

  // Eight names go in: three are found, three missing, and two repeat earlier ones. The absolute
  // a.json comes first, so the later relative one is the repeat.
  const quilvex::app::TypedFiles files = FindTypedFiles(
      folder, QStringLiteral("\"b.json\" \"nosuch.json\" \"%1/a.json\" \"./b.json\" \"sub\" "
                             "\"~/h.json\" \"~/gone.json\" \"a.json\"")
                  .arg(f));
  // In typed order; b.json, ./b.json and a.json twice are each run once; a folder
  // is no file.
  QCOMPARE(files.found, (QStringList{f + "/b.json", f + "/a.json", QDir::homePath() + "/h.json"}));
  // The parentheses keep the macro from splitting the list at its commas.
  QCOMPARE(files.missing,
           (QStringList{f + "/nosuch.json", f + "/sub", QDir::homePath() + "/gone.json"}));
}

QUILVEX_QTEST_MAIN(TypedNamesTest)
#include "typed_names_test.moc"
