// Starts a window and reports on file descriptor 3 the moment it is mapped (its
// first expose), then ends. "form" starts the main window as the program does;
// "text" a minimal window that shows one line of text, the floor the main window
// is measured against (the first text loads the fonts: a few MB and ms that any
// window with text pays); "bare" an empty window.
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <memory>

#include "app/form1.h"

namespace {

// Writes one byte to fd 3 at the first expose and ends the process there.
class ExposeReporter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      const char byte = 'm';
      ::_exit(::write(3, &byte, 1) == 1 ? 0 : 2);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  const char* mode = argc > 1 ? argv[1] : "bare";
  QApplication application(argc, argv);
  std::unique_ptr<QWidget> window;
  if (std::strcmp(mode, "form") == 0) {
    QApplication::setApplicationDisplayName(QStringLiteral("Quilvex Balancer"));
    window = std::make_unique<TForm1>();
  } else {
    window = std::make_unique<QWidget>();
    window->resize(305, 290);
    if (std::strcmp(mode, "text") == 0)
      new QLabel(QStringLiteral("Quilvex Balancer"), window.get());
  }
  ExposeReporter reporter;
  window->winId();  // creates the native window, so that it can be watched
  window->windowHandle()->installEventFilter(&reporter);
  window->show();
  return application.exec();
}
