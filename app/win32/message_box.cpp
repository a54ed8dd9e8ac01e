#include "app/win32/message_box.h"

#include <algorithm>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/screen_fit.h"
#include "app/win32/dialog_keys.h"
#include "app/win32/dialog_template.h"
#include "app/win32/form1_layout.h"
#include "app/win32/wide_text.h"

namespace quilvex::win32 {
namespace {

// How the box spaces its parts, in pixels.
struct Spacing {
  int margin;
  int gap;  // between the text, the buttons and the details
  int buttonGap;
  int buttonWidth;
  int buttonHeight;
  int buttonPadding;  // on each side of a longer caption
  int iconSize;
  int iconGap;
  int softTextWidth;  // where a text wraps unless the box is wider anyway
};

// At 96 pixels per inch, as Windows' own boxes space them; the icon's size is
// the system's.
constexpr Spacing kSpacingAt96 = {11, 7, 6, 75, 23, 10, 32, 10, 500};

// The spacing at dpi pixels per inch, where the dialog's font has grown to.
Spacing SpacingAt(int dpi) {
  const auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  const Spacing& s = kSpacingAt96;
  return {scaled(s.margin),
          scaled(s.gap),
          scaled(s.buttonGap),
          scaled(s.buttonWidth),
          scaled(s.buttonHeight),
          scaled(s.buttonPadding),
          GetSystemMetrics(SM_CXICON),
          scaled(s.iconGap),
          scaled(s.softTextWidth)};
}

constexpr int kFewestDetailRows = 3;  // in view however low the screen

constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// The text wraps as an edit control wraps: a path longer than a row is broken
// anywhere rather than cut.
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;

struct Box {
  HWND owner;
  std::wstring text;
  std::wstring details;  // lines parted by "\n"
  BoxIcon icon;
  std::wstring action;  // the caption of the button beside OK, if any
  bool detailsShown = false;
  bool failed = false;
  bool placed = false;
  // Measured once the dialog's font is known.
  Spacing spacing = kSpacingAt96;
  int naturalTextWidth = 0;
  int longestLine = 0;
  int lines = 0;
  int lineHeight = 0;
  int detailsButtonWidth = 0;
  int actionButtonWidth = 0;
};

struct Layout {
  SIZE client;
  RECT icon, text, detailsButton, action, ok, details;
};

RECT Rect(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

app::ScreenRect ToScreenRect(const RECT& r) {
  return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
          static_cast<int>(r.bottom - r.top)};
}

RECT WorkArea(HWND owner, HWND box) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : box, MONITOR_DEFAULTTONEAREST),
                       &monitor)) {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return monitor.rcWork;
}

int TextWidth(HDC dc, const wchar_t* text, std::size_t length) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text, static_cast<int>(length), &size);
  return size.cx;
}

int TextHeight(HDC dc, const std::wstring& text, int width) {
  RECT r{0, 0, width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | kTextFormat);
  return r.bottom - r.top;
}

void Measure(Box& box, HWND window) {
  const HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  RECT natural{0, 0, 0, 0};
  DrawTextW(dc, box.text.c_str(), static_cast<int>(box.text.size()), &natural,
            DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  box.naturalTextWidth = natural.right - natural.left;
  std::size_t start = 0;
  while (!box.details.empty()) {
    const std::size_t end = box.details.find(L'\n', start);
    const std::size_t length = (end == std::wstring::npos ? box.details.size() : end) - start;
    box.longestLine = std::max(box.longestLine, TextWidth(dc, box.details.data() + start, length));
    ++box.lines;
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  box.lineHeight = metrics.tmHeight;
  box.spacing = SpacingAt(GetDeviceCaps(dc, LOGPIXELSY));
  const Spacing& s = box.spacing;
  const int caption = std::max(TextWidth(dc, kShowDetails, std::wcslen(kShowDetails)),
                               TextWidth(dc, kHideDetails, std::wcslen(kHideDetails)));
  box.detailsButtonWidth = std::max(s.buttonWidth, caption + 2 * s.buttonPadding);
  if (!box.action.empty()) {
    box.actionButtonWidth = std::max(
        s.buttonWidth, TextWidth(dc, box.action.c_str(), box.action.size()) + 2 * s.buttonPadding);
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
}

// Where everything goes inside a client area that, with frame around it, fits
// work: the text wraps at a readable width, the details make the box as wide as
// their longest line as far as the work area allows, the details show every line
// up to two thirds of the work area's height, and on a low screen the details,
// then the text, get fewer rows.
Layout LayOut(const Box& box, HWND window, const app::ScreenRect& work, int frameWidth,
              int frameHeight) {
  const bool hasDetails = !box.details.empty();
  const Spacing& s = box.spacing;
  const int iconColumn = box.icon == BoxIcon::Error ? s.iconSize + s.iconGap : 0;
  const int widest = std::max(0, work.width - frameWidth - 2 * s.margin);
  const int tallest = std::max(0, work.height - frameHeight - 2 * s.margin);
  const int buttons = s.buttonWidth + (hasDetails ? s.buttonGap + box.detailsButtonWidth : 0) +
                      (box.actionButtonWidth > 0 ? s.buttonGap + box.actionButtonWidth : 0);
  const int softWidth = std::min(work.width / 2, s.softTextWidth);

  int width = std::max(buttons, iconColumn + std::min(box.naturalTextWidth, softWidth));
  const HWND details = GetDlgItem(window, kBoxDetailsId);
  if (box.detailsShown) {
    const LRESULT margins = SendMessageW(details, EM_GETMARGINS, 0, 0);
    const int chrome = 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL) +
                       LOWORD(margins) + HIWORD(margins) + 2;
    width = std::max(width, box.longestLine + chrome);
  }
  width = std::min(width, widest);

  const int textWidth = std::max(1, width - iconColumn);
  const HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  int textHeight = TextHeight(dc, box.text, textWidth);
  SelectObject(dc, old);
  ReleaseDC(window, dc);

  const int detailsChrome = 2 * GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYHSCROLL);
  const int fixed = s.gap + s.buttonHeight + (box.detailsShown ? s.gap : 0);
  int detailsHeight = 0;
  if (box.detailsShown) {
    const int fewest = kFewestDetailRows * box.lineHeight + detailsChrome;
    const int room = tallest - fixed - std::max(textHeight, iconColumn > 0 ? s.iconSize : 0);
    // A row more than the lines: the edit keeps a margin above its first row.
    const int every = (box.lines + 1) * box.lineHeight + detailsChrome;
    detailsHeight = std::max(fewest, std::min({every, work.height * 2 / 3, room}));
  }
  // A text too long for the screen keeps what fits; every text the window shows
  // is far shorter.
  textHeight = std::min(textHeight, std::max(box.lineHeight, tallest - fixed - detailsHeight));
  const int top = std::max(textHeight, iconColumn > 0 ? s.iconSize : 0);

  Layout layout{};
  layout.icon =
      Rect(s.margin, s.margin, iconColumn > 0 ? s.iconSize : 0, iconColumn > 0 ? s.iconSize : 0);
  layout.text = Rect(s.margin + iconColumn, s.margin, textWidth, textHeight);
  const int buttonsTop = s.margin + top + s.gap;
  layout.ok = Rect(s.margin + width - s.buttonWidth, buttonsTop, s.buttonWidth, s.buttonHeight);
  layout.detailsButton = Rect(layout.ok.left - s.buttonGap - box.detailsButtonWidth, buttonsTop,
                              hasDetails ? box.detailsButtonWidth : 0, s.buttonHeight);
  const int beforeAction = hasDetails ? layout.detailsButton.left : layout.ok.left;
  layout.action = Rect(beforeAction - s.buttonGap - box.actionButtonWidth, buttonsTop,
                       box.actionButtonWidth, s.buttonHeight);
  layout.details = Rect(s.margin, buttonsTop + s.buttonHeight + s.gap, width, detailsHeight);
  layout.client = {
      width + 2 * s.margin,
      buttonsTop + s.buttonHeight + (box.detailsShown ? s.gap + detailsHeight : 0) + s.margin};
  return layout;
}

void Place(HWND window, int id, const RECT& r) {
  MoveWindow(GetDlgItem(window, id), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// Lays the box out and puts it inside the work area: centred on its owner the
// first time, then from where it stands, as it grows or shrinks to the right and
// down.
void Arrange(Box& box, HWND window) {
  const app::ScreenRect work = ToScreenRect(WorkArea(box.owner, window));
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int frameWidth = static_cast<int>(frame.right - frame.left);
  const int frameHeight = static_cast<int>(frame.bottom - frame.top);
  const Layout layout = LayOut(box, window, work, frameWidth, frameHeight);

  Place(window, kBoxIconId, layout.icon);
  Place(window, kBoxTextId, layout.text);
  Place(window, IDOK, layout.ok);
  if (!box.action.empty()) Place(window, kBoxActionId, layout.action);
  if (!box.details.empty()) {
    Place(window, kBoxDetailsButtonId, layout.detailsButton);
    Place(window, kBoxDetailsId, layout.details);
    ShowWindow(GetDlgItem(window, kBoxDetailsId), box.detailsShown ? SW_SHOWNA : SW_HIDE);
    SetDlgItemTextW(window, kBoxDetailsButtonId, box.detailsShown ? kHideDetails : kShowDetails);
  }

  const int width = static_cast<int>(layout.client.cx) + frameWidth;
  const int height = static_cast<int>(layout.client.cy) + frameHeight;
  app::ScreenRect at;
  if (!box.placed) {
    RECT owner{};
    const bool hasOwner = box.owner != nullptr && GetWindowRect(box.owner, &owner);
    at = app::PlaceOver(hasOwner ? ToScreenRect(owner) : work, width, height, work);
    box.placed = true;
  } else {
    RECT now{};
    GetWindowRect(window, &now);
    at = app::FitInside({static_cast<int>(now.left), static_cast<int>(now.top), width, height}, work);
  }
  SetWindowPos(window, nullptr, at.left, at.top, at.width, at.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The text moved and wrapped anew: nothing of its old rows may stay on the screen.
  InvalidateRect(window, nullptr, TRUE);
}

void Start(Box& box, HWND window) {
  SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(&box));
  SetDlgItemTextW(window, kBoxTextId, box.text.c_str());
  if (box.icon == BoxIcon::Error) {
    SendDlgItemMessageW(window, kBoxIconId, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
  }
  if (!box.details.empty()) {
    const HWND details = GetDlgItem(window, kBoxDetailsId);
    SendMessageW(details, EM_SETLIMITTEXT, 0, 0);  // as much as the batch has to tell
    SetWindowTextW(details, WithCrLf(box.details).c_str());
    LeaveDialogKeysToTheWindow(details);
    LeaveReturnToTheDefaultButton(GetDlgItem(window, kBoxDetailsButtonId));
  }
  Measure(box, window);
  Arrange(box, window);
  SetFocus(GetDlgItem(window, IDOK));
}

INT_PTR CALLBACK BoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtrW(window, DWLP_USER));
  try {
    switch (message) {
      case WM_INITDIALOG:
        Start(*reinterpret_cast<Box*>(lParam), window);
        return FALSE;  // the focus is set: on OK
      case WM_COMMAND:
        if (box == nullptr) return FALSE;
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL ||
            (LOWORD(wParam) == kBoxActionId && !box->action.empty())) {
          EndDialog(window, LOWORD(wParam));
          return TRUE;
        }
        if (LOWORD(wParam) == kBoxDetailsButtonId && HIWORD(wParam) == BN_CLICKED) {
          box->detailsShown = !box->detailsShown;
          Arrange(*box, window);
          return TRUE;
        }
        return FALSE;
      case WM_CTLCOLORSTATIC:
        // The details are a text to read, on a window's colours, as Memo1 is.
        if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kBoxDetailsId) {
          const auto dc = reinterpret_cast<HDC>(wParam);
          SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
          SetBkColor(dc, GetSysColor(COLOR_WINDOW));
          return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
        }
        return FALSE;
      default:
        return FALSE;
    }
  } catch (...) {
    // Nothing may leave a window procedure: the box ends, and its caller says so.
    // (WM_INITDIALOG makes the box known before anything that may raise.)
    if (auto* failing = reinterpret_cast<Box*>(GetWindowLongPtrW(window, DWLP_USER))) {
      failing->failed = true;
    }
    EndDialog(window, IDABORT);
    return TRUE;
  }
}

std::vector<DialogItem> BoxItems(const Box& box) {
  std::vector<DialogItem> items = {
      {DialogItemClass::Static, static_cast<WORD>(kBoxIconId), SS_ICON | WS_VISIBLE, 0, L""},
      {DialogItemClass::Static, static_cast<WORD>(kBoxTextId),
       SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL | WS_VISIBLE, 0, L""},
  };
  if (!box.action.empty()) {
    items.push_back({DialogItemClass::Button, static_cast<WORD>(kBoxActionId),
                     BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_GROUP, 0, box.action});
  }
  if (!box.details.empty()) {
    items.push_back({DialogItemClass::Button, static_cast<WORD>(kBoxDetailsButtonId),
                     BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_GROUP, 0, kShowDetails});
  }
  items.push_back({DialogItemClass::Button, static_cast<WORD>(IDOK),
                   BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_GROUP, 0, L"OK"});
  if (!box.details.empty()) {
    // No word wrap (ES_AUTOHSCROLL): a long line scrolls sideways.
    items.push_back({DialogItemClass::Edit, static_cast<WORD>(kBoxDetailsId),
                     ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL |
                         WS_VSCROLL | WS_TABSTOP | WS_GROUP,
                     WS_EX_CLIENTEDGE, L""});
  }
  return items;
}

}  // namespace

bool ShowMessageBox(HWND owner, const std::string& text, const std::string& details,
                    BoxIcon icon, const std::string& action) {
  Box box{owner, Widen(text), Widen(details), icon, Widen(action)};
  // A final line break ends the last line; it starts no further one.
  if (!box.details.empty() && box.details.back() == L'\n') box.details.pop_back();
  const std::vector<DWORD> dialog =
      DialogTemplate({kBoxStyle, 0, kFormCaption, L"MS Shell Dlg", 8}, BoxItems(box));
  const INT_PTR result = DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialog.data()), owner,
      BoxProcedure, reinterpret_cast<LPARAM>(&box));
  if (result <= 0 || box.failed) {
    throw std::runtime_error("A message box could not be shown (error " +
                             std::to_string(GetLastError()) + ").");
  }
  return result == kBoxActionId;
}

}  // namespace quilvex::win32
