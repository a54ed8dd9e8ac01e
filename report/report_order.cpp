/*
 * Sorts row indexes and leaves the rows in place; TableOrder's result is the order FarNumbers
 * counts in, so both calls need the same rows.
 */
#include "report/report_order.h"

#include <algorithm>
#include <numeric>

namespace quilvex::cli {
namespace {

// The groups of the table, in its order.
int Group(const ReportRow& row) {
  switch (row.status) {
    case RowStatus::kRefused:
    case RowStatus::kNotReached:
      return 0;
    case RowStatus::kNothingToCompute:
      return 2;
    // Any status not named above, including one added later, sorts by factor in the middle group.
    default:
      return 1;
  }
}

}  // namespace

std::vector<std::size_t> TableOrder(const std::vector<ReportRow>& rows) {
  std::vector<double> factors(rows.size());
  // Computed once per row, as the sort compares each row many times; a NaN here would break the
  // comparison's ordering.
  std::transform(rows.begin(), rows.end(), factors.begin(), Factor);
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int groupA = Group(rows[a]);
    const int groupB = Group(rows[b]);
    if (groupA != groupB) return groupA < groupB;
    return factors[a] > factors[b];
  });
  return order;
}

std::vector<std::size_t> FarNumbers(const std::vector<ReportRow>& rows,
                                    const std::vector<std::size_t>& order) {
  std::vector<std::size_t> numbers(rows.size(), 0);
  std::size_t next = 1;
  for (const std::size_t i : order) {
    // Indexed by row, not by place in the table: order {2, 0, 1} with rows 1 and 2 far gives {0,
    // 2, 1}.
    if (IsFar(rows[i])) numbers[i] = next++;
  }
  return numbers;
}

}  // namespace quilvex::cli
