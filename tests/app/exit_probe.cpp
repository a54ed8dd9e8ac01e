// Presses "Exit" the way the argument says ("click", or "return": Return while Exit
// has the focus). The process must end there with code 0; coming back is code 1.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "app/form1.h"

int main(int argc, char* argv[]) {
  // No settings are read or written: the window builds no file dialog before Start.
  QApplication application(argc, argv);
  const bool byReturn = argc > 1 && std::strcmp(argv[1], "return") == 0;
  TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowActive(&form)) {
    std::fputs("exit_probe: the window did not become active\n", stderr);
    return 3;
  }
  if (byReturn) {
    form.ButtonExit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.windowHandle(), Qt::Key_Return);
  } else {
    QTest::mouseClick(form.ButtonExit, Qt::LeftButton);
  }
  std::fputs("exit_probe: Exit returned instead of ending the process\n", stderr);
  return 1;
}
