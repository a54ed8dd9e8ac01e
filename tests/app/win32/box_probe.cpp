// Runs batches through the Win32 window's own boxes on whatever screen wine
// gives it, and looks at every box from inside (scripts/test-win32-window.sh
// runs it on screens from 800x600 to 2560x1440, at 96 and 144 dpi):
//   box_probe SCREEN SHOTS FILE... [-- FILE...]...
// checks first that the screen is SCREEN ("1920x1080@144": its size and dots per
// inch), then runs one batch over each list of files, parted by "--", with the
// window's front end but no open-file dialog. Each box the batch shows
// must lie inside the work area with every control inside it, before and after
// "Show Details..." and after "Hide Details..."; its details area shows every
// row, or as many as fit in two thirds of the work area's height, scrolls to its
// last row by the scroll bar and by Page Down, and the last character of its
// widest line scrolls into view by the scroll bars and by End. A picture of the
// screen with each box's details shown goes to SHOTS as a .bmp. Prints the work
// area, one line a box, then "box_probe: passed" and exit 0 when every box lay as
// it should.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/start_sequence.h"
#include "app/win32/form1.h"
#include "app/win32/front_end.h"
#include "app/win32/message_box.h"
#include "app/win32/wide_text.h"

namespace fs = std::filesystem;
using quilvex::win32::Narrow;

namespace {

// The window's own front end, given the files at once in place of the dialog.
class GivenFiles final : public quilvex::app::StartFrontEnd {
 public:
  GivenFiles(quilvex::win32::TForm1& form, std::vector<fs::path> files)
      : window_(form), files_(std::move(files)) {}

  std::optional<std::vector<fs::path>> PickFiles() override { return files_; }
  bool IsBalanceChecked() override { return false; }
  void SetButtonsEnabled(bool enabled) override { window_.SetButtonsEnabled(enabled); }
  void ShowMessage(const std::string& text, const std::string& details) override {
    window_.ShowMessage(text, details);
  }
  void ShowFinalMessage(const std::string& text, const std::string& details,
                        const quilvex::app::ReportWriter& report) override {
    window_.ShowFinalMessage(text, details, report);
  }
  void ShowError(const std::string& message) override { window_.ShowError(message); }

 private:
  quilvex::win32::FormFrontEnd window_;
  std::vector<fs::path> files_;
};

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

RECT ClientOnScreen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

RECT WorkArea(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

// One line of the details: where it starts among the area's characters, how
// long it is and how wide it is drawn.
struct Line {
  int start = 0;
  int length = 0;
  int width = 0;
};

// The details area as the box shows it, measured with its own font.
struct Area {
  HWND handle = nullptr;
  RECT format{};  // where the rows are drawn, in the area's client coordinates
  int row = 0;    // the height of a row
  std::vector<Line> lines;
  std::size_t widest = 0;
};

Area Measure(HWND details) {
  Area area;
  area.handle = details;
  SendMessageW(details, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area.format));
  const std::wstring text = TextOf(details);
  const HDC dc = GetDC(details);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(details, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  area.row = metrics.tmHeight;
  const auto count = static_cast<int>(SendMessageW(details, EM_GETLINECOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    Line line;
    line.start = static_cast<int>(SendMessageW(details, EM_LINEINDEX, static_cast<WPARAM>(i), 0));
    line.length =
        static_cast<int>(SendMessageW(details, EM_LINELENGTH, static_cast<WPARAM>(line.start), 0));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data() + line.start, line.length, &size);
    line.width = size.cx;
    area.lines.push_back(line);
    if (line.width > area.lines[area.widest].width) area.widest = area.lines.size() - 1;
  }
  SelectObject(dc, old);
  ReleaseDC(details, dc);
  return area;
}

// The top-left corner of character at in the area, or nothing when the area
// does not tell.
std::optional<POINT> Corner(const Area& area, int at) {
  const LRESULT corner = SendMessageW(area.handle, EM_POSFROMCHAR, static_cast<WPARAM>(at), 0);
  if (corner == -1) return std::nullopt;
  return POINT{static_cast<short>(LOWORD(corner)), static_cast<short>(HIWORD(corner))};
}

// Whether the whole row of line i is in view.
bool RowInView(const Area& area, std::size_t i) {
  const std::optional<POINT> corner = Corner(area, area.lines[i].start);
  return corner && corner->y >= area.format.top && corner->y + area.row <= area.format.bottom;
}

// Whether the last character of line i is wholly in view, inside the area and
// the box and the work area.
bool EndInView(const Area& area, std::size_t i, HWND box) {
  const Line& line = area.lines[i];
  if (line.length == 0) return RowInView(area, i);
  const std::optional<POINT> corner = Corner(area, line.start + line.length - 1);
  if (!corner || !RowInView(area, i)) return false;
  // The last character ends where the line ends.
  const HDC dc = GetDC(area.handle);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(area.handle, WM_GETFONT, 0, 0)));
  const std::wstring text = TextOf(area.handle);
  SIZE last{};
  GetTextExtentPoint32W(dc, text.data() + line.start + line.length - 1, 1, &last);
  SelectObject(dc, old);
  ReleaseDC(area.handle, dc);
  RECT character{corner->x, corner->y, corner->x + last.cx, corner->y + area.row};
  if (!Inside(character, area.format)) return false;
  MapWindowPoints(area.handle, HWND_DESKTOP, reinterpret_cast<POINT*>(&character), 2);
  return Inside(character, ClientOnScreen(box)) && Inside(character, WorkArea(box));
}

void ScrollHome(const Area& area) {
  SendMessageW(area.handle, EM_SETSEL, 0, 0);
  SendMessageW(area.handle, WM_VSCROLL, SB_TOP, 0);
  SendMessageW(area.handle, WM_HSCROLL, SB_LEFT, 0);
}

void Press(HWND window, WPARAM key) {
  SendMessageW(window, WM_KEYDOWN, key, 1);
  SendMessageW(window, WM_KEYUP, key, 0xC0000001);
}

int DotsPerInch() {
  const HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi;
}

// What is wrong with the room a push button gives its caption: at least what
// Windows' own boxes give at 96 dpi (10 px across above and below, 10 px on
// each side), scaled to the screen's dots per inch.
std::string CaptionRoom(HWND button) {
  const std::wstring caption = TextOf(button);
  const HDC dc = GetDC(button);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
  SIZE text{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  RECT r{};
  GetClientRect(button, &r);
  // Less one pixel for rounding.
  const int room = MulDiv(10, DotsPerInch(), 96) - 1;
  if (r.bottom - text.cy >= room && r.right - text.cx >= 2 * room) return {};
  return "; \"" + Narrow(caption) + "\" is " + std::to_string(text.cx) + "x" +
         std::to_string(text.cy) + " px in a button of " + std::to_string(r.right) + "x" +
         std::to_string(r.bottom);
}

// What is wrong with where box and its controls lie; empty when nothing is.
std::string PlaceProblems(HWND box, bool detailsShown) {
  std::string problems;
  RECT frame{};
  GetWindowRect(box, &frame);
  const RECT work = WorkArea(box);
  if (!Inside(frame, work)) {
    problems += "; the box at " + Describe(frame) + " is outside the work area " + Describe(work);
  }
  const RECT client = ClientOnScreen(box);
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    if (IsWindowVisible(child) && r.right > r.left && !Inside(r, client)) {
      problems += "; control " + std::to_string(GetDlgCtrlID(child)) + " at " + Describe(r) +
                  " sticks out of the client area " + Describe(client);
    }
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    const DWORD type = style & BS_TYPEMASK;
    if (IsWindowVisible(child) && GetDlgCtrlID(child) != quilvex::win32::kBoxDetailsId &&
        GetDlgCtrlID(child) != quilvex::win32::kBoxTextId &&
        GetDlgCtrlID(child) != quilvex::win32::kBoxIconId &&
        (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)) {
      problems += CaptionRoom(child);
    }
  }
  const HWND details = GetDlgItem(box, quilvex::win32::kBoxDetailsId);
  if (details != nullptr && (IsWindowVisible(details) != FALSE) != detailsShown) {
    problems += detailsShown ? "; the details are not shown" : "; the details are shown";
  }
  return problems;
}

// What is wrong with the shown details area: its rows, its scrolling to the last
// row and to the end of its widest line. Leaves it scrolled to its start.
std::string AreaProblems(HWND box, const Area& area, std::string& seen) {
  std::string problems;
  const std::size_t lines = area.lines.size();
  RECT outer{};
  GetWindowRect(area.handle, &outer);
  const RECT work = WorkArea(box);
  const long room = (work.bottom - work.top) * 2 / 3;
  const long height = outer.bottom - outer.top;
  const long rows = (area.format.bottom - area.format.top) / area.row;
  const bool every = RowInView(area, 0) && RowInView(area, lines - 1);
  seen += std::to_string(lines) + (lines == 1 ? " line" : " lines") + ", " +
          (every ? "every row" : std::to_string(rows) + " rows") + " in view";
  if (height > room || (!every && height < room - 2 * area.row)) {
    problems += "; the area is " + std::to_string(height) + " px high, showing " +
                std::to_string(rows) + " rows of " + std::to_string(lines) +
                "; two thirds of the work area are " + std::to_string(room) + " px";
  }
  if (!every) {
    SendMessageW(area.handle, WM_VSCROLL, SB_BOTTOM, 0);
    if (!RowInView(area, lines - 1)) problems += "; the scroll bar does not reach the last row";
    ScrollHome(area);
    // Page Down moves the caret a page at a time; the area follows it.
    for (std::size_t page = 0; page < lines && !RowInView(area, lines - 1); ++page) {
      Press(area.handle, VK_NEXT);
    }
    if (!RowInView(area, lines - 1)) problems += "; Page Down does not reach the last row";
    ScrollHome(area);
    seen += ", the last row scrolls into view";
  }

  const Line& widest = area.lines[area.widest];
  const bool endShown = EndInView(area, area.widest, box);
  SendMessageW(area.handle, EM_LINESCROLL, 0, static_cast<LPARAM>(area.widest));
  SendMessageW(area.handle, WM_HSCROLL, SB_RIGHT, 0);
  if (!EndInView(area, area.widest, box)) {
    problems += "; the scroll bars do not bring the end of line " +
                std::to_string(area.widest + 1) + " (" + std::to_string(widest.width) +
                " px wide) into view";
  }
  ScrollHome(area);
  SendMessageW(area.handle, EM_SETSEL, static_cast<WPARAM>(widest.start),
               static_cast<LPARAM>(widest.start));
  Press(area.handle, VK_END);
  if (!EndInView(area, area.widest, box)) {
    problems +=
        "; End does not bring the end of line " + std::to_string(area.widest + 1) + " into view";
  }
  ScrollHome(area);
  seen += endShown ? ", the widest line in view" : ", the widest line's end scrolls into view";
  return problems;
}

// A 24-bit picture of the whole screen, as a .bmp file.
bool SaveScreen(const fs::path& file) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = -height;  // top row first
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const HBITMAP picture = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                           DIB_RGB_COLORS, &bits, nullptr, 0);
  if (picture == nullptr) {
    ReleaseDC(nullptr, screen);
    return false;
  }
  const HDC memory = CreateCompatibleDC(screen);
  const HGDIOBJ old = SelectObject(memory, picture);
  const bool copied = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != FALSE;
  GdiFlush();
  const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3U;
  const DWORD size = rowBytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = 0x4D42;  // "BM"
  fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
  fileHeader.bfSize = fileHeader.bfOffBits + size;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(static_cast<const char*>(bits), size);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
  ReleaseDC(nullptr, screen);
  return copied && out.good();
}

// What the timer does to the box in front, one step a tick: the box is painted
// and on the screen between ticks.
struct Looker {
  std::string screen;
  fs::path shots;
  int batch = 0;
  int boxes = 0;
  HWND box = nullptr;  // the box being looked at
  int step = 0;
  std::string seen;
  std::string problems;
  int failures = 0;
};

Looker looker;

HWND BoxInFront() {
  const HWND window = GetForegroundWindow();
  if (window == nullptr || !IsWindowVisible(window) ||
      GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId() ||
      GetDlgItem(window, quilvex::win32::kBoxTextId) == nullptr) {
    return nullptr;
  }
  return window;
}

void Click(HWND box, int id) { SendMessageW(GetDlgItem(box, id), BM_CLICK, 0, 0); }

void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
  Looker& l = looker;
  const HWND box = BoxInFront();
  if (box == nullptr) return;
  if (box != l.box) {
    l.box = box;
    l.step = 0;
    l.seen.clear();
    l.problems.clear();
    ++l.boxes;
  }
  const HWND details = GetDlgItem(box, quilvex::win32::kBoxDetailsId);
  switch (l.step++) {
    case 0:
      l.problems += PlaceProblems(box, false);
      if (details == nullptr) {
        l.seen = "no details";
        l.step = 4;
        return;
      }
      Click(box, quilvex::win32::kBoxDetailsButtonId);
      l.problems += PlaceProblems(box, true);
      l.problems += AreaProblems(box, Measure(details), l.seen);
      return;
    case 1:
      // Painted now; on the screen once the thread has waited for messages.
      RedrawWindow(box, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      return;
    case 2: {
      const std::string name =
          l.screen + "-batch" + std::to_string(l.batch) + "-box" + std::to_string(l.boxes) + ".bmp";
      if (!SaveScreen(l.shots / name)) l.problems += "; no picture of the screen";
      return;
    }
    case 3:
      Click(box, quilvex::win32::kBoxDetailsButtonId);
      l.problems += PlaceProblems(box, false);
      return;
    default: {
      std::string text = Narrow(TextOf(GetDlgItem(box, quilvex::win32::kBoxTextId)));
      if (text.size() > 60) text = text.substr(0, 57) + "...";
      std::printf("%s batch %d box %d \"%s\": %s%s\n", l.screen.c_str(), l.batch, l.boxes,
                  text.c_str(), l.seen.c_str(),
                  l.problems.empty() ? "" : (", WRONG" + l.problems).c_str());
      std::fflush(stdout);
      if (!l.problems.empty()) ++l.failures;
      SendMessageW(box, WM_COMMAND, IDOK, 0);
      return;
    }
  }
}

// "1920x1080@144": the screen's size and dots per inch.
std::string ThisScreen() {
  return std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
         std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "@" + std::to_string(DotsPerInch());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: box_probe SCREEN SHOTS FILE... [-- FILE...]...\n");
    return 2;
  }
  looker.screen = Narrow(argv[1]);
  looker.shots = argv[2];
  if (ThisScreen() != looker.screen) {
    std::fprintf(stderr, "FAIL: the screen is %s, not %s\n", ThisScreen().c_str(),
                 looker.screen.c_str());
    return 1;
  }
  quilvex::win32::TForm1 form;
  quilvex::win32::CreateForm1(form, GetModuleHandleW(nullptr));
  ShowWindow(form.handle, SW_SHOWNORMAL);
  std::printf("%s: work area %s\n", looker.screen.c_str(), Describe(WorkArea(form.handle)).c_str());
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, Look);
  // Each batch's files, up to the next "--".
  for (int i = 3; i < argc; ++i) {
    std::vector<fs::path> files;
    for (; i < argc && std::wstring(argv[i]) != L"--"; ++i) files.emplace_back(argv[i]);
    ++looker.batch;
    const int before = looker.boxes;
    GivenFiles frontEnd(form, std::move(files));
    quilvex::app::RunStartSequence(frontEnd);
    if (looker.boxes == before) {
      std::fprintf(stderr, "FAIL: batch %d showed no box\n", looker.batch);
      ++looker.failures;
    }
  }
  KillTimer(nullptr, timer);
  DestroyWindow(form.handle);
  if (looker.failures != 0) return 1;
  std::printf("box_probe: passed\n");
  return 0;
}
