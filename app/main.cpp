// quilvex-balancer: the window. Takes no arguments and always returns 0.
#include <QApplication>
#include <QString>
#include <memory>

#include "app/form1.h"
#include "app/startup.h"

TForm1* Form1 = nullptr;

int main(int argc, char* argv[]) {
  // Start-up step 1 (the engine's built-in tables) is done before main by the
  // engine's own static initialisation.
  return quilvex::app::RunApplication(argc, argv, [](QApplication& application) {
    // Message boxes carry the window's caption, and the caption gets no suffix.
    QApplication::setApplicationDisplayName(QStringLiteral("Quilvex Balancer"));
    const auto form = std::make_unique<TForm1>();  // TApplication::CreateForm
    Form1 = form.get();
    struct Forget {
      ~Forget() { Form1 = nullptr; }
    } forget;
    Form1->show();  // TApplication::Run: shows the main form and runs the loop
    application.exec();
  });
}
