// The program's start-up frame.
#pragma once

#include <functional>

class QApplication;

namespace quilvex::app {

// Creates the application object and calls run with it (which creates the main
// form and runs the message loop). An exception that escapes either is shown in
// an error box. Returns 0 in every case, the program's exit code.
int RunApplication(int& argc, char** argv, const std::function<void(QApplication&)>& run);

}  // namespace quilvex::app
