// The page's own parts, from rows made by hand: the table's order, the numbers
// of the far-off creatures, what the plot leaves out, and a row as the table
// shows it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "report/report_formats.h"
#include "report/report_order.h"
#include "report/report_rows.h"

namespace quilvex::cli {
namespace {

// A row with these values, level 3; status as a dry run gives it.
ReportRow Row(const char* key, std::optional<std::int32_t> aiValue, std::int32_t aiComputed,
              RowStatus status = RowStatus::kWouldChange) {
  ReportRow row;
  row.key = key;
  row.creature = key;
  row.file = std::string("/mods/yard/creatures/") + key + ".json";
  row.level = 3;
  row.fightValue = aiValue;
  row.fightValueComputed = aiComputed;
  row.aiValue = aiValue;
  row.aiValueComputed = aiComputed;
  row.status = status;
  return row;
}

ReportRow Unvalued(const char* key, RowStatus status, bool patches = false) {
  ReportRow row;
  row.key = key;
  row.creature = key;
  row.file = std::string("/mods/yard/") + key + ".json";
  row.status = status;
  row.patchesOnly = patches;
  return row;
}

TEST(ReportPage, TheTableListsTheUnmeasuredThenTheFarthestOffThenThoseWithNothingToCompute) {
  const std::vector<ReportRow> rows = {
      Row("near", 100, 110),  // 1.1 times
      Unvalued("patch", RowStatus::kNothingToCompute, true),
      Row("low", 10, 300),  // 30 times, under a third
      Unvalued("refused", RowStatus::kRefused),
      Row("high", 500, 100),       // 5 times
      Row("also near", 110, 100),  // 1.1 times, after the first
      Row("zero", 0, 100),         // infinitely off
  };
  const std::vector<std::size_t> order = TableOrder(rows);
  EXPECT_EQ(order, (std::vector<std::size_t>{3, 6, 2, 4, 0, 5, 1}));
  // The far-off ones by that order, from 1.
  EXPECT_EQ(FarNumbers(rows, order), (std::vector<std::size_t>{0, 0, 2, 0, 3, 0, 1}));
}

TEST(ReportPage, ThePlotSaysWhatItLeavesOutAndWhy) {
  struct Case {
    const char* what;
    std::vector<ReportRow> rows;
    const char* text;
  };
  const Case cases[] = {
      {"every row plotted", {Row("a", 1, 1)}, ""},
      {"patches only",
       {Unvalued("p", RowStatus::kNothingToCompute, true),
        Unvalued("q", RowStatus::kNothingToCompute, true)},
       "Nothing to plot: no creature here has a computed aiValue; 2 files only change creatures "
       "of other mods."},
      {"pieces only",
       {Unvalued("piece", RowStatus::kNothingToCompute)},
       "Nothing to plot: no creature here has a computed aiValue; 1 file has nothing to compute "
       "(pieces of creatures defined elsewhere, or both values kept)."},
      {"no rows", {}, "Nothing to plot: no creature here has a computed aiValue."},
      {"some left out",
       {Row("a", 1, 1), Unvalued("p", RowStatus::kNothingToCompute, true),
        Unvalued("r", RowStatus::kRefused), Unvalued("s", RowStatus::kRefused),
        Unvalued("stop", RowStatus::kNotReached)},
       "Not plotted: 1 file only changes creatures of other mods, 2 files were refused, 1 file "
       "is where the batch stopped."},
  };
  for (const Case& c : cases) EXPECT_EQ(UnplottedText(c.rows), c.text) << c.what;
}

TEST(ReportPage, ARowShowsItsKeyItsFileFromTheCommonFolderAndBothPairsOfValues) {
  ReportRow far = Row("lv2", 200, 7);
  far.key = "sandwormLarva";  // a file of one creature is named by its key
  far.line = 14;
  const std::string html = HtmlReport({far, Row("imp", 100, 110)});
  EXPECT_NE(html.find("<p class=\"folder\">Files in /mods/yard/creatures</p>"), std::string::npos)
      << html;
  EXPECT_NE(
      html.find("<tr data-file=\"0\" class=\"far\"><td><span class=\"ref\">1</span>"
                "<b>sandwormLarva</b><small title=\"/mods/yard/creatures/lv2.json\">lv2.json, "
                "line&nbsp;14</small></td><td>3</td><td>200 / 7</td><td>200 / 7</td>"
                "<td>28.57</td><td>28.6\u00d7</td><td>would change</td><td></td></tr>"),
      std::string::npos)
      << html;
  EXPECT_NE(html.find("<th>fightValue stored / computed</th><th>aiValue stored / computed</th>"),
            std::string::npos);
  // Named beside its point in the plot, where nothing else stands.
  EXPECT_NE(html.find("text-anchor=\"start\">sandwormLarva</text></g>"), std::string::npos);
}

TEST(ReportPage, TheThousandRowsFarthestOffOpenTheirBreakdownAndThePageSaysSo) {
  const auto breakdown = std::make_shared<Breakdown>();
  std::vector<ReportRow> rows;
  for (std::int32_t i = 0; i < 1001; ++i) {
    rows.push_back(Row("imp", 100 + i, 100));  // the later, the farther off
    rows.back().breakdown = breakdown;
  }
  const std::string html = HtmlReport(rows);
  std::size_t opened = 0;
  for (std::size_t at = html.find("<details>"); at != std::string::npos;
       at = html.find("<details>", at + 1)) {
    ++opened;
  }
  EXPECT_EQ(opened, 1000u);
  // The nearest one, last in the table, is the one without.
  EXPECT_NE(html.find("<tr data-file=\"0\"><td><b>imp</b>"), std::string::npos);
  EXPECT_NE(html.find("<p class=\"note\">The 1000 creatures farthest off open the breakdown of "
                      "their values; --explain prints every creature's.</p>"),
            std::string::npos);
  rows.pop_back();
  EXPECT_EQ(HtmlReport(rows).find("--explain prints"), std::string::npos);
}

}  // namespace
}  // namespace quilvex::cli
