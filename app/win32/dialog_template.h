// A dialog template in memory, as DialogBoxIndirectParamW reads it: the dialog
// and its controls without a resource file. Sizes are left to WM_INITDIALOG,
// which lays the controls out in pixels.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quilvex::win32 {

// The predefined control classes a template names by number.
enum class DialogItemClass : WORD { Button = 0x0080, Edit = 0x0081, Static = 0x0082 };

struct DialogItem {
  DialogItemClass itemClass;
  WORD id;
  DWORD style;  // WS_CHILD is added
  DWORD exStyle;
  std::wstring text;
};

struct DialogLook {
  DWORD style;  // DS_SETFONT is added
  DWORD exStyle;
  std::wstring caption;
  std::wstring fontFace;
  WORD fontPoints;
};

// Returns the template of a dialog with items in tab order, every position and
// size 0, held in DWORDs so that it starts DWORD-aligned, as a template must.
std::vector<DWORD> DialogTemplate(const DialogLook& look, const std::vector<DialogItem>& items);

}  // namespace quilvex::win32
