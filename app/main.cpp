// quilvex-balancer: the window. Takes no arguments and always returns 0.
#include <QApplication>
#include <QString>

#include "app/form1.h"
#include "app/startup.h"

int main(int argc, char* argv[]) {
  // The engine's built-in tables are ready before main, by its static initialisation.
  return quilvex::app::RunApplication(argc, argv, [](QApplication& application) {
    // Message boxes carry the window's caption, and the caption gets no suffix.
    QApplication::setApplicationDisplayName(QStringLiteral("Quilvex Balancer"));
    TForm1 form;
    form.show();
    application.exec();
  });
}
