// The rows of a report of a mod's values, one per creature (a refused file, a
// file with nothing to compute and the file a batch stopped on get one too),
// shared by every format the report is written in.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/change_report.h"

namespace quilvex::cli {

enum class RowStatus {
  kUpToDate,
  kWouldChange,
  kWithinTolerance,  // would change, but both values lie within --tolerance
  kChanged,
  kKept,
  kRefused,
  kNothingToCompute,
  kNotReached,
};
inline constexpr std::size_t kRowStatusCount = 8;

// "up to date", "would change", ...
const char* StatusText(RowStatus status);

// The outlier flags, in the order the notes give them.
enum class Flag { kFarFromFigures, kAiValueZero, kNoAdvMapAmount, kLevelOutside };
inline constexpr std::size_t kFlagCount = 4;

// "aiValue far from its figures", ...
const char* FlagText(Flag flag);

struct ReportRow {
  std::string file;           // the path as the report lines show it
  std::string annotatedPath;  // the path for an annotation: relative to the working folder, with /
  std::size_t line = 1;       // its "aiValue" line, else its "fightValue" line, else its first line
  std::string creature;       // the member's key, or the file's name without ".json"
  std::optional<std::int32_t> level;
  std::optional<std::int32_t> fightValue;  // as the file held them
  std::optional<std::int32_t> fightValueComputed;
  std::optional<std::int32_t> aiValue;
  std::optional<std::int32_t> aiValueComputed;
  RowStatus status = RowStatus::kUpToDate;
  std::vector<std::string> notes;     // the reason, kept values, then the warnings
  std::vector<std::string> warnings;  // the warnings alone, for annotations
  std::vector<Flag> flags;
  std::string changes;          // the report line without the path ("fightValue 300 -> 522, ...")
  std::size_t changedLine = 1;  // the line of the value that changes, "aiValue" first
  bool figuresChanged = false;  // balancing changed a figure besides the values
  bool aiValueKept = false;
  bool patchesOnly = false;  // nothing to compute: it only changes other mods' creatures
  bool hasAdvMapAmount = false;
  // The creature's key in its file, as an upgrades list names it, and the
  // names its own "upgrades" list holds.
  std::string key;
  std::vector<std::string> upgrades;
  // Why the values are what they are: the run's own, shared with its result;
  // none for a refused row, one with nothing to compute or not reached, and a
  // creature whose both values are kept.
  std::shared_ptr<const Breakdown> breakdown;
  // What became of each value line (written, kept by a pin, missing); none
  // where the values were not computed.
  std::optional<ValueChange> fightValueLine;
  std::optional<ValueChange> aiValueLine;
};

// The row's numbers in the order of the columns after "creature": level, then
// fightValue and aiValue, each as stored and as computed.
inline constexpr std::optional<std::int32_t> ReportRow::*kNumberColumns[] = {
    &ReportRow::level, &ReportRow::fightValue, &ReportRow::fightValueComputed, &ReportRow::aiValue,
    &ReportRow::aiValueComputed};

// Whether the row is how the run saw it when run with write (a real run) or not.
enum class RunKind { kWrite, kDryRun };

// The rows of one file's run, in the file's order.
std::vector<ReportRow> RowsOfRun(const std::filesystem::path& path, const RunResult& result,
                                 RunKind kind);

// The row of the file on which the batch stopped with error; `left` files after
// it were not run.
ReportRow StoppedRow(const std::filesystem::path& path, const std::exception& error,
                     std::size_t left);

// Stored aiValue / computed aiValue with two decimals, rounded half away from
// zero, or nothing where either is missing or the computed one is 0.
std::optional<std::string> RatioText(const ReportRow& row);

// The notes and the flags, separated by "; ".
std::string NotesText(const ReportRow& row);

// A stored or computed number, the ratio and the notes as every format shows
// them, appended to out, for the formats that write a report of ten thousand
// rows cell after cell (nothing for a number or a ratio that is not there).
void AppendNumber(std::string& out, std::int64_t value);
void AppendNumber(std::string& out, const std::optional<std::int32_t>& value);
void AppendRatio(std::string& out, const ReportRow& row);
void AppendNotes(std::string& out, const ReportRow& row);

// The row's numbers (kNumberColumns), each after separator, written into a
// buffer and appended at once: each small append costs more than the writing.
template <std::size_t N>
void AppendNumbers(std::string& out, const ReportRow& row, const char (&separator)[N]) {
  constexpr std::size_t kSeparator = N - 1;
  constexpr std::size_t kNumberMost = 11;  // "-2147483648"
  char text[std::size(kNumberColumns) * (kSeparator + kNumberMost)];
  char* at = text;
  for (const auto column : kNumberColumns) {
    at = std::copy_n(separator, kSeparator, at);
    if (const std::optional<std::int32_t>& value = row.*column) {
      at = std::to_chars(at, at + kNumberMost, *value).ptr;
    }
  }
  out.append(text, at);
}

bool IsOutlier(const ReportRow& row);

// Stored against computed: how many times the larger is the smaller, the
// larger of the two values' factors (infinite when one is 0 and the other is
// not; 1 when a value is missing).
double Factor(const ReportRow& row);

// Whether a stored value is over three times the computed one, or under a third
// of it.
bool IsFar(const ReportRow& row);

// Whether the plot shows the row: a level, whichever, and a computed aiValue.
bool IsPlotted(const ReportRow& row);

// "12 creatures: 3 up to date, 8 would change, 1 refused; 2 outliers (...)".
std::string SummaryText(const std::vector<ReportRow>& rows);

}  // namespace quilvex::cli
