// Looks at the Win32 window from inside Windows (or wine), where a script
// driving it with xdotool cannot see.
//   form1_probe layout     creates the form and checks its stored layout; exit 0 when it holds.
//   form1_probe selection  checks how the dialog's answer is read; exit 0 when it holds.
//   form1_probe state   prints "form: start on, exit on" (the buttons of the running
//                       window), then one line for each message box that takes keys:
//                       box ICON "CAPTION": TEXT [details: DETAILS] | BUTTONS
//                       (ICON none or icon, a line break as \n, no [...] without details).
//   form1_probe open    prints "open: TEXT" while the open-file dialog takes keys in
//                       its file name field, which holds TEXT.
//   form1_probe focus   prints where the running window's focus is and whether it is
//                       drawn, and whether the instruction text is in place:
//                       "focus Memo1, nothing selected, caret shown | instruction in place".
//   form1_probe box     prints how the message box that takes keys lies: "box: inside
//                       the work area, focus on OK, details hidden" (or "details shown,
//                       N lines, one row each"), or what sticks out.
#include <windows.h>
// after windows.h
#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "app/instruction_text.h"
#include "app/win32/form1.h"
#include "app/win32/front_end.h"
#include "app/win32/message_box.h"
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

  // The focus is drawn from the start, not only once a key was pressed.
  for (const HWND control : {form.ButtonStart, form.ButtonExit, form.CheckBoxBalance}) {
    Expect((SendMessageW(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0,
           "the focus is drawn on " + Narrow(TextOf(control)));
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

// The focused window of the thread that owns window, or nothing.
HWND FocusOf(HWND window) {
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread)) return nullptr;
  return thread.hwndFocus;
}

// Whether box is the foreground window with the focus on one of its controls.
bool TakesKeys(HWND box) {
  const HWND focus = FocusOf(box);
  return GetForegroundWindow() == box && focus != nullptr && IsChild(box, focus);
}

// A message box is a dialog whose static control 0xFFFF holds the text, its
// details (if any) in their own area. It is written down once it takes keys.
void PrintBox(HWND box, const std::string& buttons) {
  const HWND text = GetDlgItem(box, quilvex::win32::kBoxTextId);
  const HWND ok = GetDlgItem(box, IDOK);
  if (text == nullptr || ok == nullptr || !TakesKeys(box)) return;
  bool icon = false;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    if (ClassOf(child) == L"Static" && (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0) {
      icon = true;
    }
  }
  std::string details;
  if (const HWND area = GetDlgItem(box, quilvex::win32::kBoxDetailsId)) {
    details = " [details: " + OneLine(TextOf(area)) + "]";
  }
  std::printf("box %s \"%s\": %s%s | %s\n", icon ? "icon" : "none", Narrow(TextOf(box)).c_str(),
              OneLine(TextOf(text)).c_str(), details.c_str(), buttons.c_str());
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

// The name of a control of the form, or what else it is.
std::string NameOf(const TForm1& form, HWND control) {
  if (control == nullptr) return "nothing";
  if (control == form.ButtonStart) return "ButtonStart";
  if (control == form.ButtonExit) return "ButtonExit";
  if (control == form.GroupBox1) return "GroupBox1";
  if (control == form.Memo1) return "Memo1";
  if (control == form.CheckBoxBalance) return "CheckBoxBalance";
  if (control == form.handle) return "the form itself";
  return "a window of class " + Narrow(ClassOf(control));
}

// Where the running form's focus is, whether it is drawn (a button's focus
// rectangle, the text's caret), and whether the instruction text is in place.
int PrintFocus() {
  TForm1 form;
  form.handle = FindWindowW(L"TForm1", nullptr);
  if (form.handle == nullptr) {
    std::printf("no form\n");
    return 0;
  }
  form.ButtonStart = GetDlgItem(form.handle, 101);
  form.ButtonExit = GetDlgItem(form.handle, 102);
  form.GroupBox1 = GetDlgItem(form.handle, 103);
  form.Memo1 = form.GroupBox1 != nullptr ? GetDlgItem(form.GroupBox1, 104) : nullptr;
  form.CheckBoxBalance = GetDlgItem(form.handle, 105);
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  GetGUIThreadInfo(GetWindowThreadProcessId(form.handle, nullptr), &thread);
  std::string line = "focus " + NameOf(form, thread.hwndFocus);
  if (thread.hwndFocus != nullptr && thread.hwndFocus == form.Memo1) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(form.Memo1, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    line += start == end ? ", nothing selected" : ", " + std::to_string(end - start) + " selected";
    line += thread.hwndCaret == form.Memo1 ? ", caret shown" : ", no caret";
  } else if (thread.hwndFocus != nullptr && thread.hwndFocus != form.handle) {
    line += (SendMessageW(thread.hwndFocus, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0
                ? ", focus drawn"
                : ", focus hidden";
  }
  const bool inPlace = form.GroupBox1 != nullptr && form.Memo1 != nullptr &&
                       IsWindowVisible(form.GroupBox1) && IsWindowVisible(form.Memo1) &&
                       TextOf(form.Memo1) == quilvex::win32::WithCrLf(quilvex::win32::Widen(
                                                 quilvex::app::kInstructionText));
  line += inPlace ? " | instruction in place" : " | instruction GONE";
  std::printf("%s\n", line.c_str());
  return 0;
}

std::string Describe(const RECT& r, const char* what) {
  return std::string(what) + " " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
         std::to_string(r.right) + "," + std::to_string(r.bottom);
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Whether the details area shows as many rows as fit in two thirds of the work
// area: all of them, or, when there are more, an area at most that high and less
// than two rows short of it.
std::string DetailRows(HWND details, const RECT& work, std::size_t lines) {
  RECT client{};
  GetClientRect(details, &client);
  // A row's height as the area lays its rows out (another process cannot
  // select the area's font).
  const auto top = [details](WPARAM line) {
    const LRESULT at = SendMessageW(details, EM_POSFROMCHAR,
                                    static_cast<WPARAM>(SendMessageW(details, EM_LINEINDEX, line, 0)), 0);
    return static_cast<long>(static_cast<short>(HIWORD(at)));
  };
  const long row = lines > 1 ? top(1) - top(0) : 0;
  RECT outer{};
  GetWindowRect(details, &outer);
  const long room = (work.bottom - work.top) * 2 / 3;
  const long height = outer.bottom - outer.top;
  const long rows = row > 0 ? (client.bottom - client.top) / row : static_cast<long>(lines);
  // Every row is in view when the first is at the top and the last ends inside.
  const bool all = SendMessageW(details, EM_GETFIRSTVISIBLELINE, 0, 0) == 0 && top(0) >= 0 &&
                   top(static_cast<WPARAM>(lines - 1)) + std::max(row, 1L) <= client.bottom;
  const bool fits = height <= room && (all || height >= room - 2 * row);
  return fits ? (all ? ", every row in view" : ", rows in view to two thirds of the work area")
              : ", " + std::to_string(rows) + " rows in view, " + std::to_string(height) +
                    " px high for two thirds of the work area, " + std::to_string(room) + " px";
}

// Whether the last character of the longest line (by its characters: the lines
// share one font) can be scrolled into view, inside the area and its box; the
// area is scrolled back to its start afterwards.
std::string LongestLineEnd(HWND box, HWND details, const std::wstring& text) {
  std::size_t start = 0, longestEnd = 0, longest = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::size_t length = end - start;
    if (length > 0 && text[end - 1] == L'\r') --length;
    if (length > longest) {
      longest = length;
      longestEnd = start + length;
    }
    start = end + 1;
  }
  if (longest == 0) return "";
  const auto last = static_cast<WPARAM>(longestEnd - 1);
  SendMessageW(details, EM_SETSEL, last + 1, last + 1);
  SendMessageW(details, EM_SCROLLCARET, 0, 0);
  const LRESULT at = SendMessageW(details, EM_POSFROMCHAR, last, 0);
  POINT corner{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  RECT client{};
  GetClientRect(details, &client);
  const bool inArea = at != -1 && PtInRect(&client, corner);
  MapWindowPoints(details, HWND_DESKTOP, &corner, 1);
  RECT boxClient{};
  GetClientRect(box, &boxClient);
  MapWindowPoints(box, HWND_DESKTOP, reinterpret_cast<POINT*>(&boxClient), 2);
  const bool inBox = PtInRect(&boxClient, corner);
  SendMessageW(details, EM_SETSEL, 0, 0);
  SendMessageW(details, EM_SCROLLCARET, 0, 0);
  return inArea && inBox ? ", the longest line's end scrolls into view"
                         : ", the longest line's end does NOT scroll into view";
}

// How the message box that takes keys lies on the screen of the form: inside the
// work area, every shown control inside its client area; where its focus is; and
// its details, which hold one row a line when nothing is wrapped.
int PrintBoxPlace() {
  const HWND form = FindWindowW(L"TForm1", nullptr);
  for (const HWND box : VisibleDialogs()) {
    if (GetDlgItem(box, quilvex::win32::kBoxTextId) == nullptr || !TakesKeys(box)) continue;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(form != nullptr ? form : box, MONITOR_DEFAULTTONEAREST),
                    &monitor);
    RECT frame{};
    GetWindowRect(box, &frame);
    RECT client{};
    GetClientRect(box, &client);
    MapWindowPoints(box, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    std::string place = Inside(frame, monitor.rcWork)
                            ? "inside the work area"
                            : "OUTSIDE the work area: " + Describe(frame, "box") + ", " +
                                  Describe(monitor.rcWork, "work area");
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r{};
      GetWindowRect(child, &r);
      if (IsWindowVisible(child) && r.right > r.left && !Inside(r, client)) {
        place += ", control " + std::to_string(GetDlgCtrlID(child)) + " sticks out: " +
                 Describe(r, "at") + ", " + Describe(client, "client area");
      }
    }
    const HWND focus = FocusOf(box);
    const HWND details = GetDlgItem(box, quilvex::win32::kBoxDetailsId);
    const std::string focusName = focus == details ? "the details" : Narrow(TextOf(focus));
    std::string shown = "no details";
    if (details != nullptr && !IsWindowVisible(details)) shown = "details hidden";
    if (details != nullptr && IsWindowVisible(details)) {
      const std::wstring text = TextOf(details);
      const std::size_t lines = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), L'\n'));
      const auto rows = static_cast<std::size_t>(SendMessageW(details, EM_GETLINECOUNT, 0, 0));
      const auto style = static_cast<DWORD>(GetWindowLongPtrW(details, GWL_STYLE));
      const bool scrolls = (style & (WS_HSCROLL | WS_VSCROLL)) == (WS_HSCROLL | WS_VSCROLL) &&
                           (style & ES_AUTOHSCROLL) != 0 && (style & ES_READONLY) != 0;
      shown = "details shown, " + std::to_string(lines) + (lines == 1 ? " line, " : " lines, ") +
              (rows == lines ? "one row each" : std::to_string(rows) + " rows") +
              (scrolls ? ", read-only with scroll bars" : ", NOT a read-only area with scroll bars") +
              DetailRows(details, monitor.rcWork, lines) + LongestLineEnd(box, details, text);
    }
    std::printf("box: %s, focus on %s, %s\n", place.c_str(), focusName.c_str(), shown.c_str());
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
  if (mode == "focus") return PrintFocus();
  if (mode == "box") return PrintBoxPlace();
  std::fprintf(stderr, "usage: form1_probe layout|selection|state|open|focus|box\n");
  return 2;
}
