#include "app/startup.h"

#include <QApplication>
#include <QString>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/path_text.h"
#include "app/prompts.h"

namespace quilvex::app {
namespace {

// Shows a start-up error: in an error box while the application object exists,
// on standard error before it does.
void ShowStartupException(bool haveApplication, const QString& message) noexcept {
  try {
    if (haveApplication) {
      ModalPrompts().ShowException(nullptr, message);
      return;
    }
    std::fprintf(stderr, "quilvex-balancer: %s\n", message.toLocal8Bit().constData());
  } catch (...) {
    std::fputs("quilvex-balancer: an error ended the program\n", stderr);
  }
}

}  // namespace

int RunApplication(int& argc, char** argv, const std::function<void(QApplication&)>& run) {
  std::optional<QApplication> application;
  try {
    application.emplace(argc, argv);
    run(*application);
  } catch (const std::exception& error) {
    ShowStartupException(application.has_value(), BytesToText(error.what()));
  } catch (...) {
    ShowStartupException(application.has_value(),
                         QStringLiteral("An unknown error ended the program."));
  }
  return 0;
}

}  // namespace quilvex::app
