// The order in which the page lists its rows, and the numbers by which the
// plot refers to the far-off creatures it has no room to name.
#pragma once

#include <cstddef>
#include <vector>

#include "report/report_rows.h"

namespace quilvex::cli {

// The rows' indexes as the page's table lists them: the files that could not
// be measured (refused, or where the batch stopped) first, then by how far off
// (Factor), the largest first, then the files with nothing to compute; rows
// that tie keep the batch's order.
std::vector<std::size_t> TableOrder(const std::vector<ReportRow>& rows);

// For each row, its number among the far-off rows (IsFar) in order, from 1; 0
// for a row that is not far off.
std::vector<std::size_t> FarNumbers(const std::vector<ReportRow>& rows,
                                    const std::vector<std::size_t>& order);

}  // namespace quilvex::cli
