// How controls of the windows answer the keys of the dialog manager
// (IsDialogMessage): Tab, Esc and Return work alike wherever the focus is.
#pragma once

#include <windows.h>

namespace quilvex::win32 {

// Makes the read-only multi-line edit leave Tab, Shift+Tab, Esc and Return to the
// dialog manager (a multi-line edit takes them all: Tab stays in it, and Esc sends
// WM_CLOSE to its parent), and keeps its text from being selected whole when Tab
// brings the focus into it. Raises std::runtime_error when edit cannot be changed.
void LeaveDialogKeysToTheWindow(HWND edit);

// Makes the push button take Space only: Return on it presses the default button
// of its dialog, as anywhere else in the dialog, and the focus on it leaves the
// default button as it is. Raises std::runtime_error when button cannot be changed.
void LeaveReturnToTheDefaultButton(HWND button);

}  // namespace quilvex::win32
