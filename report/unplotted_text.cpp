#include <array>
#include <string>
#include <vector>

#include "report/report_formats.h"

namespace quilvex::cli {
namespace {

// The rows the plot has no values for, by why; each with the words for one and
// for several.
enum class Why { kPatches, kNothing, kRefused, kNotReached, kNoValue };
constexpr std::size_t kWhyCount = 5;

struct Words {
  const char* one;
  const char* several;
};

constexpr std::array<Words, kWhyCount> kWords = {{
    {"file only changes creatures of other mods", "files only change creatures of other mods"},
    {"file has nothing to compute (pieces of creatures defined elsewhere, or both values kept)",
     "files have nothing to compute (pieces of creatures defined elsewhere, or both values kept)"},
    {"file was refused", "files were refused"},
    {"file is where the batch stopped", "files are where the batch stopped"},
    {"creature has no computed aiValue", "creatures have no computed aiValue"},
}};

Why WhyOf(const ReportRow& row) {
  switch (row.status) {
    case RowStatus::kNothingToCompute:
      return row.patchesOnly ? Why::kPatches : Why::kNothing;
    case RowStatus::kRefused:
      return Why::kRefused;
    case RowStatus::kNotReached:
      return Why::kNotReached;
    default:
      return Why::kNoValue;
  }
}

}  // namespace

std::string UnplottedText(const std::vector<ReportRow>& rows) {
  std::array<std::size_t, kWhyCount> counts{};
  std::size_t plotted = 0;
  for (const ReportRow& row : rows) {
    if (IsPlotted(row)) {
      ++plotted;
    } else {
      ++counts[static_cast<std::size_t>(WhyOf(row))];
    }
  }
  std::string parts;
  for (std::size_t i = 0; i < kWhyCount; ++i) {
    if (counts[i] == 0) continue;
    if (!parts.empty()) parts += ", ";
    parts += std::to_string(counts[i]) + " " + (counts[i] == 1 ? kWords[i].one : kWords[i].several);
  }
  if (plotted > 0) return parts.empty() ? parts : "Not plotted: " + parts + ".";
  std::string text = "Nothing to plot: no creature here has a computed aiValue";
  if (!parts.empty()) text += "; " + parts;
  return text + ".";
}

}  // namespace quilvex::cli
