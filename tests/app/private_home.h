// Qt keeps the file dialog's history in $XDG_CONFIG_HOME/QtProject.conf (under
// $HOME/.config without it). A window test gets a fresh, empty home of its own for
// every run, so it neither writes the user's settings nor depends on what an
// earlier run left there.
#pragma once

#include <QApplication>
#include <QTest>

#include "tests/support/temp_dir.h"

namespace quilvex::test {

// Points HOME and XDG_CONFIG_HOME at a new temporary folder for the life of the
// object. Create it before the application object.
class PrivateHome {
 public:
  PrivateHome();

 private:
  TempDir dir_;
};

}  // namespace quilvex::test

// QTEST_MAIN for the window's tests, run in a private home.
#define QUILVEX_QTEST_MAIN(TestObject)                 \
  int main(int argc, char* argv[]) {                   \
    const quilvex::test::PrivateHome home;          \
    QApplication application(argc, argv);              \
    QApplication::setAttribute(Qt::AA_Use96Dpi, true); \
    TestObject test;                                   \
    return QTest::qExec(&test, argc, argv);            \
  }
