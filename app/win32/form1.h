// The main window on the Win32 API: the stored layout of form1_layout.h, its two
// click handlers, and the settings of its open-file dialog.
#pragma once

#include <windows.h>

namespace quilvex::win32 {

// OpenDialog1: what GetOpenFileNameW is given each time "Start" shows it.
struct OpenDialog {
  const wchar_t* filter;  // description and pattern parted by '|'
  DWORD flags;            // OFN_*
};

struct TForm1 {
  HWND handle = nullptr;  // the window itself
  OpenDialog OpenDialog1{};
  HWND ButtonStart = nullptr;
  HWND ButtonExit = nullptr;
  HWND GroupBox1 = nullptr;
  HWND Memo1 = nullptr;  // a child of GroupBox1
  HWND CheckBoxBalance = nullptr;
  HFONT font = nullptr;  // "MS Sans Serif" 8 pt, shared by every control
  HWND focus = nullptr;  // the control that gets the focus back when the window is activated

  // Runs one batch over the files selected in OpenDialog1.
  void ButtonStartClick() noexcept;
  // Ends the process at once with exit code 0, without any clean-up.
  [[noreturn]] void ButtonExitClick() noexcept;
};

// Creates form (not yet shown) from the stored layout: registers its window class
// once, creates the window and its controls, sets the font and Memo1's text.
// Raises std::runtime_error naming the call that failed. form must outlive the
// window.
void CreateForm1(TForm1& form, HINSTANCE instance);

// Shows form and runs the message loop until the window is closed.
void RunForm1(TForm1& form);

}  // namespace quilvex::win32
