// The Win32 window's message box, of the same shape as the Qt window's: a text,
// an OK button, and a details area behind "Show Details..." when there are
// details; inside the work area of the monitor its owner is on, also once the
// details are shown. Windows' own MessageBox has no room for details, so this is
// a dialog of its own, made from a template in memory.
#pragma once

#include <windows.h>

#include <string>

namespace quilvex::win32 {

enum class BoxIcon { None, Error };

// The box's controls, for whoever looks at a box from outside (the window tests).
inline constexpr int kBoxTextId = 0xFFFF;  // as in Windows' own message boxes
inline constexpr int kBoxIconId = 0x0014;
inline constexpr int kBoxDetailsButtonId = 0x0400;
inline constexpr int kBoxDetailsId = 0x0401;
inline constexpr int kBoxActionId = 0x0402;
inline constexpr const wchar_t* kShowDetails = L"Show Details...";
inline constexpr const wchar_t* kHideDetails = L"Hide Details...";

// Shows text in a modal box owned by owner (none: a box of its own) with icon;
// details, when not empty, in a read-only area with scroll bars, one row a line,
// that "Show Details..." opens and "Hide Details..." closes; with action not
// empty, a button of that caption beside OK. Enter and Esc close the box
// wherever the focus is. Texts are UTF-8. Returns, once it is closed, whether
// the action button closed it; raises std::runtime_error when no box could be
// shown.
bool ShowMessageBox(HWND owner, const std::string& text, const std::string& details,
                    BoxIcon icon, const std::string& action = {});

}  // namespace quilvex::win32
