// The Win32 window's side of a batch: GetOpenFileNameW and MessageBoxW.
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
  void ShowError(const std::string& message) override;

 private:
  TForm1& form_;
};

// Shows message in an error box owned by owner (none: a box of its own). Returns
// once it is closed; raises std::runtime_error when no box could be shown.
void ShowErrorBox(HWND owner, const std::string& message);

}  // namespace quilvex::win32
