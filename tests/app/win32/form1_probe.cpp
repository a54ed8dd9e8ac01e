// Looks at the Win32 window from inside Windows (or wine), where a script
// driving it with xdotool cannot see.
//   form1_probe layout     creates the form and checks its stored layout; exit 0 when it holds.
//   form1_probe selection  checks how the dialog's answer is read; exit 0 when it holds.
//   form1_probe state   prints "form: start on, exit on" (the buttons of the running
//                       window), then one line for each message box that takes keys:
//                       box ICON "CAPTION": TEXT | BUTTONS   (ICON none or icon, a line
//                       break as \n).
//   form1_probe open    prints "open: TEXT" while the open-file dialog takes keys in
//                       its file name field, which holds TEXT.
#include <windows.h>
// after windows.h
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "app/instruction_text.h"
#include "app/win32/form1.h"
#include "app/win32/front_end.h"
#include "app/win32/wide_text.h"

namespace {

using quilvex::win32::Narrow;
using quilvex::win32::TForm1;

int failures = 0;

void Expect(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "FAIL: %s\n", what.c_str());
  ++failures;
}

std::wstring TextOf(HWND window) {
  const int length = static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The font a window draws with: its face as the system resolved it, and its height.
std::string FontOf(HWND window) {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  if (font == nullptr) return "(no font)";
  LOGFONTW logical{};
  GetObjectW(font, sizeof logical, &logical);
  const HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return Narrow(logical.lfFaceName) + " " + std::to_string(logical.lfHeight) + ", drawn as " +
         Narrow(face);
}

struct ControlCase {
  const char* name;
  int id;
  const char* parent;  // "TForm1" or a control's name
  const wchar_t* className;
  RECT bounds;  // left, top, width, height in the parent's client area
  const wchar_t* caption;
  DWORD buttonType;  // BS_* for a button, 0 for the memo
};

// The stored layout, typed here rather than taken from the window's own table.
const ControlCase kControls[] = {
    {"ButtonStart", 101, "TForm1", L"Button", {8, 256, 75, 25}, L"Start", BS_PUSHBUTTON},
    {"ButtonExit", 102, "TForm1", L"Button", {224, 256, 75, 25}, L"Exit", BS_PUSHBUTTON},
    {"GroupBox1", 103, "TForm1", L"Button", {8, 8, 289, 193}, L"Instruction", BS_GROUPBOX},
    {"Memo1", 104, "GroupBox1", L"Edit", {8, 16, 273, 169}, nullptr, 0},
    {"CheckBoxBalance",
     105,
     "TForm1",
     L"Button",
     {8, 208, 289, 17},
     L"Balance creatures abilities",
     BS_AUTOCHECKBOX},
};

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
         "x" + std::to_string(r.bottom);
}

int CheckLayout() {
  TForm1 form;
  quilvex::win32::CreateForm1(form, GetModuleHandleW(nullptr));
  ShowWindow(form.handle, SW_SHOWNORMAL);

  Expect(ClassOf(form.handle) == L"TForm1", "the window's class is TForm1");
  Expect(TextOf(form.handle) == L"Quilvex Balancer", "caption: " + Narrow(TextOf(form.handle)));
  RECT client{};
  GetClientRect(form.handle, &client);
  Expect(client.right == 305 && client.bottom == 290, "client area 305x290, is " +
                                                          std::to_string(client.right) + "x" +
                                                          std::to_string(client.bottom));
  RECT frame{};
  GetWindowRect(form.handle, &frame);
  Expect(frame.left == 404 && frame.top == 114,
         "opens at 404,114, is at " + std::to_string(frame.left) + "," + std::to_string(frame.top));
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(form.handle, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(form.handle, GWL_EXSTYLE));
  Expect((style & WS_CAPTION) == WS_CAPTION, "a title bar");
  Expect((style & WS_SYSMENU) != 0, "a close box");
  Expect((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0, "no minimise or maximise box");
  Expect((style & WS_THICKFRAME) == 0, "a fixed border");
  Expect((exStyle & WS_EX_DLGMODALFRAME) != 0, "a dialog border");
  Expect(GetClassLongPtrW(form.handle, GCLP_HBRBACKGROUND) == COLOR_BTNFACE + 1,
         "the button-face colour as background");
  Expect(FontOf(form.handle) == "MS Sans Serif -11, drawn as MS Sans Serif",
         "the form's font: " + FontOf(form.handle));

  for (const ControlCase& c : kControls) {
    const std::string name = c.name;
    const HWND parent = std::strcmp(c.parent, "TForm1") == 0 ? form.handle : form.GroupBox1;
    const HWND control = GetDlgItem(parent, c.id);
    Expect(control != nullptr, name + " is a child of " + c.parent);
    if (control == nullptr) continue;
    Expect(_wcsicmp(ClassOf(control).c_str(), c.className) == 0,
           name + "'s class: " + Narrow(ClassOf(control)));
    RECT bounds{};
    GetWindowRect(control, &bounds);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&bounds), 2);
    const RECT found{bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top};
    Expect(std::memcmp(&found, &c.bounds, sizeof found) == 0,
           name + " at " + Describe(c.bounds) + ", is at " + Describe(found));
    if (c.caption != nullptr) {
      Expect(TextOf(control) == c.caption, name + "'s caption: " + Narrow(TextOf(control)));
    }
    Expect(FontOf(control) == "MS Sans Serif -11, drawn as MS Sans Serif",
           name + "'s font: " + FontOf(control));
    const auto controlStyle = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    if (c.buttonType != 0) {
      Expect((controlStyle & BS_TYPEMASK) == c.buttonType, name + "'s button type");
    }
  }

  const auto memoStyle = static_cast<DWORD>(GetWindowLongPtrW(form.Memo1, GWL_STYLE));
  Expect((memoStyle & ES_MULTILINE) != 0 && (memoStyle & ES_READONLY) != 0,
         "Memo1 is a read-only multi-line edit");
  Expect((memoStyle & (WS_VSCROLL | WS_HSCROLL)) == 0, "Memo1 has no scroll bars");
  Expect((memoStyle & ES_AUTOHSCROLL) == 0, "Memo1 wraps its lines");
  Expect(TextOf(form.Memo1) ==
             quilvex::win32::WithCrLf(quilvex::win32::Widen(quilvex::app::kInstructionText)),
         "Memo1 shows the instruction text: " + Narrow(TextOf(form.Memo1)).substr(0, 60));
  Expect(SendMessageW(form.CheckBoxBalance, BM_GETCHECK, 0, 0) == BST_UNCHECKED,
         "CheckBoxBalance starts unticked");

  // Tab goes Start, Exit, Memo1 (inside GroupBox1), the check box, and round again.
  const HWND order[] = {form.ButtonStart, form.ButtonExit, form.Memo1, form.CheckBoxBalance,
                        form.ButtonStart};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    Expect(GetNextDlgTabItem(form.handle, order[i], FALSE) == order[i + 1],
           "tab stop " + std::to_string(i + 2));
  }

  Expect(std::wcscmp(form.OpenDialog1.filter, L"JSON files of creatures|*.json") == 0,
         "OpenDialog1's filter");
  Expect(form.OpenDialog1.flags == (OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_PATHMUSTEXIST |
                                    OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING),
         "OpenDialog1's options");

  DestroyWindow(form.handle);
  std::fprintf(stderr, "%s\n", failures == 0 ? "layout: as stored" : "layout: FAILED");
  return failures == 0 ? 0 : 1;
}

// Returns whether window is the foreground window and the focus is on focus.
bool IsReadyForKeys(HWND window, HWND focus) {
  if (GetForegroundWindow() != window) return false;
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) &&
         thread.hwndFocus == focus;
}

// The text of a box with each line break written as \n.
std::string OneLine(const std::wstring& text) {
  std::string line = Narrow(text);
  for (std::size_t at = 0; (at = line.find_first_of("\r\n", at)) != std::string::npos;) {
    const std::size_t length = line.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    line.replace(at, length, "\\n");
  }
  return line;
}

std::vector<HWND> VisibleDialogs() {
  std::vector<HWND> dialogs;
  EnumWindows(
      [](HWND window, LPARAM found) {
        if (IsWindowVisible(window) && ClassOf(window) == L"#32770") {
          reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}

// A message box is a dialog whose static control 0xFFFF holds the text. It is
// written down once it takes keys: the foreground window, its OK button focused.
void PrintBox(HWND box, const std::string& buttons) {
  const HWND text = GetDlgItem(box, 0xFFFF);
  const HWND ok = GetDlgItem(box, IDOK);
  if (text == nullptr || ok == nullptr || !IsReadyForKeys(box, ok)) return;
  bool icon = false;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    if (ClassOf(child) == L"Static" && (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0) {
      icon = true;
    }
  }
  std::printf("box %s \"%s\": %s | %s\n", icon ? "icon" : "none", Narrow(TextOf(box)).c_str(),
              OneLine(TextOf(text)).c_str(), buttons.c_str());
}

// "start on, exit on": the states of the form's two buttons.
std::string Buttons(HWND form) {
  const auto state = [form](int id) {
    return IsWindowEnabled(GetDlgItem(form, id)) ? std::string("on") : std::string("off");
  };
  return "start " + state(101) + ", exit " + state(102);
}

// The form's buttons, then every message box that takes keys.
int PrintState() {
  const HWND form = FindWindowW(L"TForm1", nullptr);
  if (form == nullptr) {
    std::printf("no form\n");
    return 0;
  }
  const std::string buttons = Buttons(form);
  std::printf("form: %s\n", buttons.c_str());
  for (const HWND dialog : VisibleDialogs()) PrintBox(dialog, buttons);
  return 0;
}

// The open-file dialog once it takes keys in its file name field, with that
// field's text: "open: TEXT".
int PrintOpenDialog() {
  for (const HWND dialog : VisibleDialogs()) {
    if (TextOf(dialog) != L"Open" || GetForegroundWindow() != dialog) continue;
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread)) continue;
    // The file name field: an edit of its own (edt1), or the edit inside its combo box (cmb13).
    const HWND focus = thread.hwndFocus;
    const HWND edit = GetDlgItem(dialog, 0x480);
    const HWND combo = GetDlgItem(dialog, 0x47C);
    if (focus != nullptr && (focus == edit || (combo != nullptr && IsChild(combo, focus)))) {
      std::printf("open: %s\n", Narrow(TextOf(focus)).c_str());
    }
  }
  return 0;
}

// The dialog's answer as the window reads it, and its filter as the dialog gets it.
int CheckSelection() {
  using namespace std::string_literals;  // "...\0..."s keeps its nulls
  struct Case {
    const char* name;
    std::wstring buffer;  // as GetOpenFileNameW fills it, final nulls included
    std::vector<std::wstring> expected;
  };
  const Case cases[] = {
      {"one file: its full path", L"C:\\mods\\a.json\0\0"s, {L"C:\\mods\\a.json"}},
      {"two files: the folder, then the names",
       L"C:\\mods\0b.json\0a.json\0\0"s,
       {L"C:\\mods\\b.json", L"C:\\mods\\a.json"}},
      {"in a drive's root", L"C:\\\0a.json\0c.json\0\0"s, {L"C:\\a.json", L"C:\\c.json"}},
      {"spaces and letters beyond ASCII",
       L"Z:\\run Fl\u00fcgel\0Drache mit Fl\u00fcgeln.json\0 b .json\0\0"s,
       {L"Z:\\run Fl\u00fcgel\\Drache mit Fl\u00fcgeln.json", L"Z:\\run Fl\u00fcgel\\ b .json"}},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> found;
    for (const auto& path : quilvex::win32::SelectedFiles(c.buffer.c_str())) {
      found.push_back(path.native());
    }
    std::string shown;
    for (const std::wstring& path : found) shown += " [" + Narrow(path) + "]";
    Expect(found == c.expected, std::string(c.name) + ":" + shown);
  }
  Expect(quilvex::win32::DialogFilter(L"JSON files of creatures|*.json") ==
             L"JSON files of creatures\0*.json\0"s,
         "the filter as the dialog reads it");
  std::fprintf(stderr, "%s\n", failures == 0 ? "selection: as selected" : "selection: FAILED");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "layout") return CheckLayout();
  if (mode == "selection") return CheckSelection();
  if (mode == "state") return PrintState();
  if (mode == "open") return PrintOpenDialog();
  std::fprintf(stderr, "usage: form1_probe layout|selection|state|open\n");
  return 2;
}
