// The Win32 window's side of a batch: GetOpenFileNameW and the window's message box.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/start_sequence.h"
#include "app/win32/form1.h"

namespace quilvex::win32 {

class FormFrontEnd final : public app::StartFrontEnd {
 public:
  explicit FormFrontEnd(TForm1& form) : form_(form) {}

  std::optional<std::vector<std::filesystem::path>> PickFiles() override;
  bool IsBalanceChecked() override;
  void SetButtonsEnabled(bool enabled) override;
  void ShowMessage(const std::string& text, const std::string& details) override;
  void ShowFinalMessage(const std::string& text, const std::string& details,
                        const app::ReportWriter& report) override;
  void ShowError(const std::string& message) override;

 private:
  TForm1& form_;
};

// The filter as GetOpenFileNameW reads it: "a|b" becomes "a", "b", each ended by a
// null, and one more null.
std::wstring DialogFilter(const wchar_t* filter);

// The files of the dialog's answer in buffer: either one full path, or the folder
// followed by the names selected in it, each ended by a null, the last by two.
std::vector<std::filesystem::path> SelectedFiles(const wchar_t* buffer);

// Shows message in an error box owned by owner (none: a box of its own). Returns
// once it is closed; raises std::runtime_error when no box could be shown.
void ShowErrorBox(HWND owner, const std::string& message);

}  // namespace quilvex::win32
