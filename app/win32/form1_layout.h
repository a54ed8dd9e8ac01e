// The stored layout of the main window, as the Win32 window builds it: sizes and
// positions in pixels at 96 pixels per inch, relative to the parent's client area.
#pragma once

namespace quilvex::win32 {

inline constexpr const wchar_t* kFormClass = L"TForm1";
inline constexpr const wchar_t* kFormCaption = L"Quilvex Balancer";
inline constexpr int kFormLeft = 404;  // of the whole window, on the screen
inline constexpr int kFormTop = 114;
inline constexpr int kFormClientWidth = 305;
inline constexpr int kFormClientHeight = 290;
inline constexpr const wchar_t* kFontFace = L"MS Sans Serif";
inline constexpr int kFontHeight = -11;  // 8 points at 96 pixels per inch

// OpenDialog1's filter, description and pattern parted by '|'.
inline constexpr const wchar_t* kOpenDialogFilter = L"JSON files of creatures|*.json";

enum class ControlKind { PushButton, CheckBox, GroupBox, Memo };

struct ControlLayout {
  const wchar_t* name;
  int id;        // the control's identifier under its parent
  int parentId;  // 0: the form
  ControlKind kind;
  int left, top, width, height;
  const wchar_t* caption;  // Memo1 shows the instruction text instead
};

inline constexpr int kButtonStartId = 101;
inline constexpr int kButtonExitId = 102;
inline constexpr int kGroupBox1Id = 103;
inline constexpr int kMemo1Id = 104;
inline constexpr int kCheckBoxBalanceId = 105;

// In tab order within each parent, which is also the order of creation.
inline constexpr ControlLayout kControls[] = {
    {L"ButtonStart", kButtonStartId, 0, ControlKind::PushButton, 8, 256, 75, 25, L"Start"},
    {L"ButtonExit", kButtonExitId, 0, ControlKind::PushButton, 224, 256, 75, 25, L"Exit"},
    {L"GroupBox1", kGroupBox1Id, 0, ControlKind::GroupBox, 8, 8, 289, 193, L"Instruction"},
    {L"Memo1", kMemo1Id, kGroupBox1Id, ControlKind::Memo, 8, 16, 273, 169, nullptr},
    {L"CheckBoxBalance", kCheckBoxBalanceId, 0, ControlKind::CheckBox, 8, 208, 289, 17,
     L"Balance creatures abilities"},
};

}  // namespace quilvex::win32
