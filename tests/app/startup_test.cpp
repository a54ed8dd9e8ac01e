// The start-up frame: an exception escaping start-up or the
// message loop is shown in an error box, and the program returns 0 in every case.
#include "app/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/form1.h"
#include "tests/app/modal_answerer.h"

using quilvex::test::ModalAnswerer;

namespace {

int failures = 0;

void Expect(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "FAIL: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // An exception that escapes the start-up is shown, and the result is still 0.
  QStringList shown;
  int result = quilvex::app::RunApplication(argc, argv, [&](QApplication& application) {
    // Owned by the application object, so it lives until after the box.
    auto* answerer = new ModalAnswerer(&application);
    answerer->Then([&shown](QWidget& modal) {
      auto* box = qobject_cast<QMessageBox*>(&modal);
      if (box == nullptr) {
        shown << QStringLiteral("not a message box");
        modal.close();
        return;
      }
      shown
          << QStringLiteral("box %1: %2").arg(quilvex::test::IconName(box->icon()), box->text());
      box->button(QMessageBox::Ok)->click();
    });
    throw std::runtime_error("start-up failed: \xc3\xa4 is not a creature");
  });
  Expect(result == 0, "a start-up exception still returns 0");
  Expect(
      shown == QStringList{QStringLiteral("box error: start-up failed: \u00e4 is not a creature")},
      "the box shows the exception's message");
  for (const QString& line : shown) std::fprintf(stderr, "  shown: %s\n", qPrintable(line));

  // Closing the window by its close box ends the loop; the result is 0.
  bool looped = false;
  result = quilvex::app::RunApplication(argc, argv, [&](QApplication& application) {
    TForm1 form;
    form.show();
    QTimer::singleShot(50, &form, [&form] { form.close(); });
    application.exec();
    looped = true;
  });
  Expect(result == 0, "closing the window returns 0");
  Expect(looped, "closing the window ends the message loop");

  std::fprintf(stderr, "%s\n", failures == 0 ? "startup_test: passed" : "startup_test: FAILED");
  return failures == 0 ? 0 : 1;
}
