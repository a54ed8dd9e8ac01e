#include "app/win32/form1.h"

#include <commdlg.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "app/instruction_text.h"
#include "app/start_sequence.h"
#include "app/win32/dialog_keys.h"
#include "app/win32/form1_layout.h"
#include "app/win32/front_end.h"
#include "app/win32/wide_text.h"

namespace quilvex::win32 {
namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;

[[noreturn]] void Fail(const std::string& call) {
  const DWORD error = GetLastError();
  throw std::runtime_error("The window could not be created: " + call + " failed (error " +
                           std::to_string(error) + ").");
}

struct ControlClass {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
      return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::CheckBox:
      return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case ControlKind::GroupBox:
      // Memo1 lives inside it: Tab goes on into its children.
      return {L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    case ControlKind::Memo:
      // Read-only, word wrap (no ES_AUTOHSCROLL), no scroll bars.
      return {L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN | WS_TABSTOP,
              WS_EX_CLIENTEDGE};
  }
  return {L"STATIC", 0, 0};
}

// A read-only edit asks for the colours of a static control; Memo1 keeps the
// colours of a window's text, as any memo does. The group box, as Memo1's parent,
// is asked for them, so it is given this procedure in front of its own.
WNDPROC groupBoxProcedure = nullptr;

LRESULT CALLBACK GroupBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A multi-line edit sends WM_CLOSE to its parent on Esc, and a control's default
  // answer to it is to destroy itself, Memo1 with it: the group box stays.
  if (message == WM_CLOSE) return 0;
  if (message == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kMemo1Id) {
    const auto dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  return CallWindowProcW(groupBoxProcedure, window, message, wParam, lParam);
}

TForm1* FormOf(HWND window) {
  return reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Return is sent as IDOK by the dialog keys of the message loop: it clicks a push
// button that has the focus and does nothing elsewhere. Esc (IDCANCEL) does nothing.
void OnDialogKey(TForm1& form, int id) {
  if (id != IDOK) return;
  const HWND focus = GetFocus();
  if (focus == form.ButtonStart) form.ButtonStartClick();
  if (focus == form.ButtonExit) form.ButtonExitClick();
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  TForm1* form = FormOf(window);
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (HIWORD(wParam) == BN_CLICKED && control != nullptr) {
        if (control == form->ButtonStart) form->ButtonStartClick();
        if (control == form->ButtonExit) form->ButtonExitClick();
        return 0;
      }
      OnDialogKey(*form, id);
      return 0;
    }
    case WM_ACTIVATE:
      // Keep the focused control over a box or another window, as a dialog does.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) form->focus = focus;
      } else {
        const HWND focus = form->focus != nullptr && IsWindowEnabled(form->focus)
                               ? form->focus
                               : form->ButtonStart;
        SetFocus(focus);
      }
      return 0;
    case WM_CHANGEUISTATE:
    case WM_UPDATEUISTATE:
      // The focus is drawn at all times, as the Qt window draws it; Windows would
      // hide it after a mouse click until a key is pressed.
      if ((HIWORD(wParam) & UISF_HIDEFOCUS) != 0 && LOWORD(wParam) != UIS_CLEAR) {
        wParam = MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS);
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETFONT:
      // The form's own font, which every control was given too.
      return reinterpret_cast<LRESULT>(form->font);
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void RegisterFormClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  if (GetClassInfoExW(instance, kFormClass, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = FormProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kFormClass;
  if (RegisterClassExW(&windowClass) == 0) Fail("RegisterClassExW");
}

HWND& ControlSlot(TForm1& form, int id) {
  switch (id) {
    case kButtonStartId:
      return form.ButtonStart;
    case kButtonExitId:
      return form.ButtonExit;
    case kGroupBox1Id:
      return form.GroupBox1;
    case kMemo1Id:
      return form.Memo1;
    default:
      return form.CheckBoxBalance;
  }
}

void CreateControls(TForm1& form, HINSTANCE instance) {
  for (const ControlLayout& control : kControls) {
    const ControlClass kind = ClassOf(control.kind);
    const HWND parent = control.parentId == 0 ? form.handle : ControlSlot(form, control.parentId);
    const HWND created = CreateWindowExW(
        kind.exStyle, kind.className, control.caption == nullptr ? L"" : control.caption,
        WS_CHILD | WS_VISIBLE | kind.style, control.left, control.top, control.width,
        control.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance,
        nullptr);
    if (created == nullptr) Fail("CreateWindowExW for " + Narrow(control.name));
    SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(form.font), FALSE);
    ControlSlot(form, control.id) = created;
  }
  groupBoxProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      form.GroupBox1, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GroupBoxProcedure)));
  // Memo1 scrolls by the arrow keys but leaves Tab, Esc and Return to the form,
  // and Tab into it selects nothing.
  LeaveDialogKeysToTheWindow(form.Memo1);
  SetWindowTextW(form.Memo1, WithCrLf(Widen(app::kInstructionText)).c_str());
  SendMessageW(form.CheckBoxBalance, BM_SETCHECK, BST_UNCHECKED, 0);
}

}  // namespace

void TForm1::ButtonStartClick() noexcept {
  FormFrontEnd frontEnd(*this);
  app::RunStartSequence(frontEnd);
}

void TForm1::ButtonExitClick() noexcept { ::_exit(0); }

void CreateForm1(TForm1& form, HINSTANCE instance) {
  form.OpenDialog1 = {kOpenDialogFilter, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT |
                                             OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST |
                                             OFN_ENABLESIZING | OFN_EXPLORER};
  RegisterFormClass(instance);
  form.font = CreateFontW(kFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, kFontFace);
  if (form.font == nullptr) Fail("CreateFontW");
  // The stored size is the client area's; the border and title bar come on top.
  RECT frame{0, 0, kFormClientWidth, kFormClientHeight};
  if (!AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle)) Fail("AdjustWindowRectEx");
  form.handle = CreateWindowExW(kFormExStyle, kFormClass, kFormCaption, kFormStyle, kFormLeft,
                                kFormTop, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, nullptr, instance, &form);
  if (form.handle == nullptr) Fail("CreateWindowExW for Form1");
  CreateControls(form, instance);
  SendMessageW(form.handle, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  form.focus = form.ButtonStart;
}

void RunForm1(TForm1& form) {
  ShowWindow(form.handle, SW_SHOWNORMAL);
  UpdateWindow(form.handle);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab, the arrow keys, Return and Esc as on a dialog.
    if (IsDialogMessageW(form.handle, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(form.font);
  form.font = nullptr;
}

}  // namespace quilvex::win32
