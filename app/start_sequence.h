// What "Start" does, apart from any window library: the dialog, the batch with
// its boxes, and the buttons around it. Each window only shows and asks through
// StartFrontEnd.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quilvex::app {

inline constexpr const char* kOpenReport = "Open value report";

// Writes the HTML report of the batch that just ended to a new file and returns
// its path; raises FileError when it cannot.
using ReportWriter = std::function<std::filesystem::path()>;

// Texts are UTF-8 bytes as the engine gives them; a front end shows bytes that are
// not UTF-8 as replacement characters.
class StartFrontEnd {
 public:
  virtual ~StartFrontEnd() = default;

  // Shows the open-file dialog modally. Returns the full path of every selected
  // file, in the order the dialog reports them, or nothing when the user cancelled.
  virtual std::optional<std::vector<std::filesystem::path>> PickFiles() = 0;

  // Returns whether the balance check box is ticked right now.
  virtual bool IsBalanceChecked() = 0;

  // Enables or disables both "Start" and "Exit".
  virtual void SetButtonsEnabled(bool enabled) = 0;

  // Shows text in a modal box with an OK button; details, when not empty, go
  // into the box's details. Returns once it is closed.
  virtual void ShowMessage(const std::string& text, const std::string& details) = 0;

  // Shows the final box as ShowMessage does; with report, also a button
  // "Open value report" that closes the box, writes the report by report and
  // opens it in the default browser (OpenReportPage). Returns once it is closed.
  virtual void ShowFinalMessage(const std::string& text, const std::string& details,
                                const ReportWriter& report) = 0;

  // Shows the message of an error that ended a batch in a modal error box.
  // Returns once it is closed.
  virtual void ShowError(const std::string& message) = 0;
};

inline constexpr const char* kUnknownBatchError = "An unknown error ended the batch.";

// Runs one batch: the dialog; on confirmation both buttons disabled, each selected
// file run with the check box's state at that moment (a mod.json stands for the
// creature files of its mod and submods, as ModEntries finds them, each run as
// if selected in that order), a refused file reported as
// "Error working with " + its path (the reason in the box's details); then
// "Calculation is finished!" (also after a cancel; its details begin with the
// counts and the folder the files have in common, then tell, one line a file
// named from that folder, what the batch did, files with nothing to compute
// among them; its report button is there when a file was processed) and both
// buttons enabled. An error raised by a run or
// a front end ends the batch there: both buttons are enabled again and its
// message is shown in an error box. Raises nothing.
void RunStartSequence(StartFrontEnd& frontEnd) noexcept;

}  // namespace quilvex::app
