/*
 * Answers a batch's requests for files, settings and messages with the controls and dialogs of one
 * form. PickFiles turns the form's filter into the dialog's format, lets the dialog fill a buffer
 * and has SelectedFiles split that into paths; cancelling gives nullopt and a failure raises. The
 * message methods all go through ShowMessageBox, owned by the form's window. The form is held by
 * reference, so it must outlive this object.
 */
#include "app/win32/front_end.h"

#include <cderr.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "app/report_page.h"
#include "app/win32/message_box.h"
#include "app/win32/wide_text.h"

namespace quilvex::win32 {
namespace {

// Room for the folder and some thousand names; the dialog says when it is not enough.
constexpr DWORD kSelectionChars = 1 << 20;

}  // namespace

// Appends one null only, since c_str() supplies the second that ends the list: "Text|*.txt"
// becomes "Text", null, "*.txt", null, null.
std::wstring DialogFilter(const wchar_t* filter) {
  std::wstring parts(filter);
  for (wchar_t& c : parts) {
    if (c == L'|') c = L'\0';
  }
  parts += L'\0';
  return parts;
}

std::vector<std::filesystem::path> SelectedFiles(const wchar_t* buffer) {
  const std::wstring first(buffer);
  const wchar_t* name = buffer + first.size() + 1;
  // Nothing after the first null means one full path. Otherwise "C:\in", "a.json", "b.json" gives
  // C:\in\a.json and C:\in\b.json.
  if (*name == L'\0') return {std::filesystem::path(first)};
  std::vector<std::filesystem::path> files;
  for (; *name != L'\0'; name += std::wcslen(name) + 1) {
    files.push_back(std::filesystem::path(first) / name);
  }
  return files;
}

std::optional<std::vector<std::filesystem::path>> FormFrontEnd::PickFiles() {
  // Kept in a local because the dialog reads it through a bare pointer until it returns.
  const std::wstring filter = DialogFilter(form_.OpenDialog1.filter);
  // The zeros matter: the dialog takes the buffer's first text as the initial file name, and an
  // empty one preselects nothing.
  std::vector<wchar_t> buffer(kSelectionChars, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = form_.handle;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = kSelectionChars;
  dialog.Flags = form_.OpenDialog1.flags;
  if (GetOpenFileNameW(&dialog)) return SelectedFiles(buffer.data());
  const DWORD error = CommDlgExtendedError();
  if (error == 0) return std::nullopt;  // cancelled
  if (error == FNERR_BUFFERTOOSMALL) {
    throw std::runtime_error(
        "Too many files were selected at once. Select fewer files and press Start again.");
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%04lX", static_cast<unsigned long>(error));
  throw std::runtime_error(std::string("The file dialog could not be shown (error ") + code + ").");
}

bool FormFrontEnd::IsBalanceChecked() {
  return SendMessageW(form_.CheckBoxBalance, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void FormFrontEnd::SetButtonsEnabled(bool enabled) {
  EnableWindow(form_.ButtonStart, enabled);
  EnableWindow(form_.ButtonExit, enabled);
  // A disabled button loses the focus; give it back, or keys would reach no control.
  if (enabled && GetActiveWindow() == form_.handle) {
    const HWND focus = GetFocus();
    if (focus == nullptr || focus == form_.handle) {
      // SetFocus needs an enabled window, so this follows the EnableWindow calls; ButtonStart is
      // the fallback when the remembered control is null or disabled.
      SetFocus(form_.focus != nullptr && IsWindowEnabled(form_.focus) ? form_.focus
                                                                      : form_.ButtonStart);
    }
  }
}

void FormFrontEnd::ShowMessage(const std::string& text, const std::string& details) {
  ShowMessageBox(form_.handle, text, details, BoxIcon::None);
}

void FormFrontEnd::ShowFinalMessage(const std::string& text, const std::string& details,
                                    const app::ReportWriter& report) {
  // An empty report gives an empty caption and so no extra button; open is then false and report
  // is never called.
  const bool open = ShowMessageBox(form_.handle, text, details, BoxIcon::None,
                                   report ? app::kOpenReport : "");
  if (!open) return;
  const std::filesystem::path page = report();
  // Above 32 when the program that opens .html pages started.
  const auto started = reinterpret_cast<INT_PTR>(
      ShellExecuteW(form_.handle, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (started <= 32) ShowMessage(app::ReportNotOpenedMessage(page), {});
}

void FormFrontEnd::ShowError(const std::string& message) { ShowErrorBox(form_.handle, message); }

void ShowErrorBox(HWND owner, const std::string& message) {
  ShowMessageBox(owner, message, {}, BoxIcon::Error);
}

}  // namespace quilvex::win32
