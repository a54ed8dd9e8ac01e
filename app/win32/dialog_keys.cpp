#include "app/win32/dialog_keys.h"

#include <commctrl.h>

#include <stdexcept>
#include <string>

namespace quilvex::win32 {
namespace {

LRESULT CALLBACK ReadOnlyEditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR) {
  if (message == WM_GETDLGCODE) {
    // Arrows and the other keys still move the caret through the text.
    return DefSubclassProc(window, message, wParam, lParam) & ~(DLGC_WANTALLKEYS | DLGC_HASSETSEL);
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, ReadOnlyEditProcedure, 0);
  return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK SpaceOnlyButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR) {
  // Neither a default nor a plain push button to the dialog manager: it neither
  // makes the button the default when it takes the focus nor clicks it on Return.
  if (message == WM_GETDLGCODE) {
    return DefSubclassProc(window, message, wParam, lParam) &
           ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, SpaceOnlyButtonProcedure, 0);
  return DefSubclassProc(window, message, wParam, lParam);
}

void Subclass(HWND window, SUBCLASSPROC procedure, const char* what) {
  if (!SetWindowSubclass(window, procedure, 0, 0)) {
    throw std::runtime_error(std::string("The window could not be created: SetWindowSubclass for ") +
                             what + " failed.");
  }
}

}  // namespace

void LeaveDialogKeysToTheWindow(HWND edit) {
  Subclass(edit, ReadOnlyEditProcedure, "a read-only text");
}

void LeaveReturnToTheDefaultButton(HWND button) {
  Subclass(button, SpaceOnlyButtonProcedure, "a push button");
}

}  // namespace quilvex::win32
