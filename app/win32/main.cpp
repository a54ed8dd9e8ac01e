// quilvex-balancer.exe: the window. Takes no arguments and always returns 0.
#include <windows.h>

#include <exception>

#include "app/start_sequence.h"
#include "app/win32/form1.h"
#include "app/win32/front_end.h"

namespace {

// The error box of the start-up frame; nothing is left to tell if it fails.
void ShowStartupError(const char* message) noexcept {
  try {
    quilvex::win32::ShowErrorBox(nullptr, message);
  } catch (...) {
  }
}

}  // namespace

quilvex::win32::TForm1 Form1;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The engine's built-in tables are made before this by its static initialisation.
  try {
    quilvex::win32::CreateForm1(Form1, instance);
    quilvex::win32::RunForm1(Form1);
  } catch (const std::exception& error) {
    ShowStartupError(error.what());
  } catch (...) {
    ShowStartupError("An unknown error ended the program.");
  }
  return 0;
}
