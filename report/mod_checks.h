// What --check and the warnings make of a mod's rows beyond each creature's
// own values: the tolerance, and the warnings that matter for a mod in VCMI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "report/report_rows.h"

namespace quilvex::cli {

// The percentage of --tolerance as it was written ("2.5%").
std::string ToleranceText(std::int64_t hundredths);

// Marks each row that would change as within tolerance when its stored
// fightValue and aiValue each lie within hundredths / 100 per cent of the
// computed ones and balancing changed no figure.
void ApplyTolerance(std::vector<ReportRow>& rows, std::int64_t hundredths);

// Adds to each of a file's --check lines (FormatRunLines with onlyChanged)
// whose creature is within tolerance that it is; rows are the file's rows.
void MarkWithinTolerance(std::vector<std::string>& lines, const std::vector<ReportRow>& rows,
                         std::int64_t hundredths);

struct ModWarning {
  std::size_t row;  // the index of the row it belongs to
  std::string text;
};

// Adds to the rows, notes and warnings alike, what a mod should look at: a
// creature of level 1 to 7 without an "advMapAmount" block (unless balanced,
// whose run tells it already), a kept aiValue of 0 (the run tells a computed
// one), and an upgrade of a creature, named in its "upgrades" list and found
// among the rows, whose aiValue after the run is below the creature's.
// Returns them in the rows' order.
std::vector<ModWarning> AddModWarnings(std::vector<ReportRow>& rows, bool balanced);

// Every warning of the rows: the runs' own and the mod's.
std::size_t WarningCount(const std::vector<ReportRow>& rows);

}  // namespace quilvex::cli
