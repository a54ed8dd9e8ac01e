// quilvex-balancer: the window. Takes no arguments and returns 0, or 1 where
// there is no display to show it on.
#include <QApplication>
#include <QString>
#include <cstdio>

#include "app/display_check.h"
#include "app/form1.h"
#include "app/startup.h"

int main(int argc, char* argv[]) {
  if (const auto message = quilvex::app::NoDisplayMessage()) {
    std::fprintf(stderr, "%s\n", message->c_str());
    return 1;
  }
  // The engine's built-in tables are ready before main, by its static initialisation.
  return quilvex::app::RunApplication(argc, argv, [](QApplication& application) {
    // Message boxes carry the window's caption, and the caption gets no suffix.
    QApplication::setApplicationDisplayName(QStringLiteral("Quilvex Balancer"));
    TForm1 form;
    form.show();
    application.exec();
  });
}
