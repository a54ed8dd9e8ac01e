// The page of three real mods, each for what the page must show at a glance:
// levels outside 1-7 in columns of their own, a mod of patches only, and a mod
// with an outlier. Headless Chromium renders each copy's page; the marks are
// counted by colour in its picture, and the names beside the far-off points,
// the numbers that stand for them, the table's order and the breakdowns are
// read from the document the browser holds (--dump-dom).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/browser/mod_copy.h"
#include "tests/support/browser_shot.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CopyOfMod;
using test::Lines;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

constexpr std::uint32_t kNormal = 0x1f5fa8;
constexpr std::uint32_t kFar = 0xd0342c;
constexpr std::uint32_t kOutside = 0xefebe2;

// What the CSV report of the same run tells of the mod, for the page to show.
struct CsvFacts {
  std::size_t rows = 0;
  std::size_t plotted = 0;   // a level and a computed aiValue
  std::size_t far = 0;       // a stored value over 3 times the computed one, or under a third
  std::size_t computed = 0;  // a computed value: the rows with a breakdown
  std::size_t patches = 0;   // files that only change other mods' creatures
  std::set<std::string> outsideLevels;
};

std::vector<std::string> Fields(const std::string& line) {
  // The names and notes of these mods that hold a comma are quoted; no quote
  // stands inside a field that matters here.
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

bool Far(const std::string& stored, const std::string& computed) {
  if (stored.empty() || computed.empty()) return false;
  const long long a = std::llabs(std::stoll(stored));
  const long long b = std::llabs(std::stoll(computed));
  return a > 3 * b || b > 3 * a;
}

CsvFacts FactsOf(const std::string& csv) {
  CsvFacts facts;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = Fields(line);
    EXPECT_GE(f.size(), 11u) << line;
    if (f.size() < 11) continue;
    ++facts.rows;
    // level 3, fightValue 4, computed 5, aiValue 6, computed 7, notes 10
    if (!f[3].empty() && !f[7].empty()) ++facts.plotted;
    if (Far(f[4], f[5]) || Far(f[6], f[7])) ++facts.far;
    if (!f[5].empty() || !f[7].empty()) ++facts.computed;
    if (f[10].rfind("holds only changes to creatures of other mods", 0) == 0) ++facts.patches;
    if (!f[3].empty() && (std::stoi(f[3]) < 1 || std::stoi(f[3]) > 7)) {
      facts.outsideLevels.insert(f[3]);
    }
  }
  return facts;
}

// The texts between each open and the close after it.
std::vector<std::string> Between(const std::string& text, const std::string& open,
                                 const std::string& close) {
  std::vector<std::string> found;
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    at += open.size();
    const std::size_t end = text.find(close, at);
    if (end == std::string::npos) break;
    found.push_back(text.substr(at, end - at));
    at = end + close.size();
  }
  return found;
}

std::optional<double> Attribute(const std::string& element, const std::string& name) {
  const std::vector<std::string> values = Between(element, " " + name + "=\"", "\"");
  if (values.empty()) return std::nullopt;
  return std::stod(values.front());
}

std::string Unescaped(std::string text) {
  for (const auto& [reference, c] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(reference); at != std::string::npos;
         at = text.find(reference, at + c.size())) {
      text.replace(at, reference.size(), c);
    }
  }
  return text;
}

// A far-off creature's marks in the plot: its key (from its hover title), its
// points, and the name or the number beside them.
struct FarMark {
  std::string key;
  double x = 0;
  double computed = 0;
  std::optional<double> stored;
  std::string name;    // the name written beside it, if any
  std::string number;  // else the number that refers to the table
  double labelX = 0;
  double labelY = 0;
};

std::vector<FarMark> FarMarks(const std::string& dom) {
  std::vector<FarMark> marks;
  for (const std::string& group : Between(dom, "<g class=\"creature far\">", "</g>")) {
    FarMark mark;
    const std::string title = Between(group, "<title>", "</title>").at(0);
    mark.key = Unescaped(title.substr(0, title.find(": computed ")));
    const std::string circle = Between(group, "<circle", ">").at(0);
    mark.x = Attribute(circle, "cx").value_or(-1);
    mark.computed = Attribute(circle, "cy").value_or(-1);
    const std::vector<std::string> rects = Between(group, "<rect", ">");
    if (!rects.empty() && rects.front().find("ref-box") == std::string::npos) {
      mark.stored = *Attribute(rects.front(), "y") + 4;
    }
    for (const std::string& text : Between(group, "<text", "</text>")) {
      const std::string content = Unescaped(text.substr(text.find('>') + 1));
      if (text.find("class=\"name\"") != std::string::npos) mark.name = content;
      if (text.find("class=\"ref\"") != std::string::npos) mark.number = content;
      mark.labelX = Attribute(text, "x").value_or(-1);
      mark.labelY = Attribute(text, "y").value_or(-1);
    }
    marks.push_back(mark);
  }
  return marks;
}

// The table's rows in the document's order.
struct TableRow {
  std::size_t fileIndex = 0;
  bool far = false;
  std::string number;  // the far-off row's number, if any
  std::string key;
  std::string status;
  std::vector<std::string> why;  // the breakdown's lines
};

std::vector<TableRow> TableRows(const std::string& dom) {
  std::vector<TableRow> rows;
  const std::vector<std::string> bodies = Between(dom, "<tbody id=\"rows\">", "</tbody>");
  if (bodies.empty()) return rows;
  for (const std::string& tr : Between(bodies.front(), "<tr ", "</tr>")) {
    TableRow row;
    row.fileIndex = static_cast<std::size_t>(*Attribute(" " + tr, "data-file"));
    row.far = tr.find("class=\"far\"") < tr.find('>');
    const std::vector<std::string> numbers = Between(tr, "<span class=\"ref\">", "</span>");
    if (!numbers.empty()) row.number = numbers.front();
    row.key = Unescaped(Between(tr, "<b>", "</b>").at(0));
    const std::vector<std::string> cells = Between(tr, "<td>", "</td>");
    row.status = cells.size() >= 2 ? cells[cells.size() - 2] : "";
    const std::vector<std::string> why = Between(tr, "<pre>", "</pre>");
    if (!why.empty()) {
      std::istringstream lines(Unescaped(why.front()));
      for (std::string line; std::getline(lines, line);) row.why.push_back(line);
    }
    rows.push_back(row);
  }
  return rows;
}

// Whether lines stand one after the other in told.
bool Contiguous(const std::vector<std::string>& told, const std::vector<std::string>& lines) {
  return std::search(told.begin(), told.end(), lines.begin(), lines.end()) != told.end();
}

std::vector<std::string> With(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

struct ModCase {
  const char* mod;
  const char* shows;
  bool everyNameFits;  // few far-off creatures, far apart
};

const ModCase kModCases[] = {
    {"wake-of-gods", "commanders of level 0, creatures of 8 and 10, and crowded outliers", false},
    {"graphics-balance-music", "patches of other mods only: nothing to plot", false},
    {"courtyard", "an outlier far from its figures, with room for every name", true},
};

TEST(ReportPageOfMods, ShowsEveryCreatureWithValuesNamesTheFarOffAndTellsWhy) {
  const fs::path mods = QUILVEX_MODS_DIR;
  if (!fs::exists(mods / "MANIFEST.tsv")) GTEST_SKIP() << "no mods at " << mods;
  for (const ModCase& c : kModCases) {
    SCOPED_TRACE(std::string(c.mod) + ": " + c.shows);
    TempDir dir;
    const std::vector<std::string> args = CopyOfMod(mods, c.mod, dir.path());
    const fs::path csvPath = dir.path() / "values.csv";
    const fs::path html = dir.path() / "values.html";
    ASSERT_NE(RunCli(With({"--dry-run", "--quiet", "--report", csvPath.string()}, args)).exitCode,
              2);
    ASSERT_NE(RunCli(With({"--dry-run", "--quiet", "--report", html.string()}, args)).exitCode, 2);
    const auto explained = RunCli(With({"--dry-run", "--explain"}, args));
    ASSERT_NE(explained.exitCode, 2) << explained.err;
    const std::vector<std::string> told = Lines(explained.out);
    const CsvFacts facts = FactsOf(ReadBytes(csvPath));
    ASSERT_GT(facts.rows, 0u);

    const fs::path png = dir.path() / "values.png";
    test::Screenshot(html, png, 1280, 1000);
    fs::create_directories(QUILVEX_SCREENSHOT_DIR);
    fs::copy_file(png, fs::path(QUILVEX_SCREENSHOT_DIR) / (std::string("page-") + c.mod + ".png"),
                  fs::copy_options::overwrite_existing);
    const test::Pixels pixels = test::ReadPng(png);
    const std::string dom = test::DumpDom(html);

    // Every creature with values is plotted, in its level's column.
    std::size_t groups = 0;
    for (std::size_t at = dom.find("<g class=\"creature"); at != std::string::npos;
         at = dom.find("<g class=\"creature", at + 1)) {
      ++groups;
    }
    EXPECT_EQ(groups, facts.plotted);
    const std::size_t far = test::CountColour(pixels, kFar);
    const std::size_t outside = test::CountColour(pixels, kOutside);
    if (facts.plotted == 0) {
      // No frame: the sentence says why.
      EXPECT_EQ(dom.find("<svg"), std::string::npos);
      EXPECT_EQ(test::CountColour(pixels, kNormal), 0u);
      EXPECT_EQ(far, 0u);
      const std::string files = std::to_string(facts.patches) +
                                (facts.patches == 1 ? " file only changes" : " files only change");
      EXPECT_NE(dom.find("<p class=\"nothing\">Nothing to plot: no creature here has a computed "
                         "aiValue; " +
                         files + " creatures of other mods.</p>"),
                std::string::npos);
      EXPECT_EQ(facts.patches, facts.rows);
    } else {
      // The legend's swatch, then each far-off creature's circle, square and line.
      EXPECT_GE(far, 64u + 50u * facts.far);
      EXPECT_LT(far, 101u + 1500u * facts.far);
      EXPECT_GT(test::CountColour(pixels, kNormal), 64u + 40u * (facts.plotted - facts.far));
      // A shaded column for each level outside 1-7, labelled under the axis.
      EXPECT_GT(outside, 64u + 30000u * facts.outsideLevels.size());
      EXPECT_LT(outside, 101u + 70000u * facts.outsideLevels.size());
      for (const std::string& level : facts.outsideLevels) {
        EXPECT_NE(dom.find("y=\"524.0\" text-anchor=\"middle\">" + level + "</text>"),
                  std::string::npos)
            << "level " << level;
      }
    }

    // Each far-off point has its name beside it, or a number that the table
    // gives beside that same creature's name.
    const std::vector<FarMark> marks = FarMarks(dom);
    const std::vector<TableRow> rows = TableRows(dom);
    ASSERT_EQ(rows.size(), facts.rows);
    std::map<std::string, std::string> keyOfNumber;
    for (const TableRow& row : rows) {
      if (!row.number.empty()) keyOfNumber[row.number] = row.key;
    }
    EXPECT_EQ(marks.size(), facts.far);
    EXPECT_EQ(keyOfNumber.size(), facts.far);
    std::size_t named = 0;
    for (const FarMark& mark : marks) {
      SCOPED_TRACE(mark.key);
      EXPECT_NE(mark.name.empty(), mark.number.empty());
      if (!mark.name.empty()) {
        ++named;
        EXPECT_EQ(mark.name, mark.key);
        EXPECT_LE(std::fabs(mark.labelX - mark.x), 8.0);
        double nearest = std::fabs(mark.labelY - mark.computed);
        if (mark.stored) nearest = std::min(nearest, std::fabs(mark.labelY - *mark.stored));
        EXPECT_LE(nearest, 32.0);
      } else {
        EXPECT_EQ(keyOfNumber[mark.number], mark.key);
      }
    }
    if (c.everyNameFits) {
      EXPECT_EQ(named, facts.far);
    }
    if (facts.far > 0) {
      EXPECT_GT(named, 0u);
    }

    // The table: the far-off rows first among the measured ones, every row once.
    std::vector<std::size_t> indexes;
    bool pastFar = false;
    for (const TableRow& row : rows) {
      indexes.push_back(row.fileIndex);
      const bool measured = row.status != "refused" && row.status != "not reached" &&
                            row.status != "nothing to compute";
      if (measured && !row.far) pastFar = true;
      if (measured && row.far) {
        EXPECT_FALSE(pastFar) << row.key << " after a row nearer its figures";
      }
    }
    std::sort(indexes.begin(), indexes.end());
    for (std::size_t i = 0; i < indexes.size(); ++i) EXPECT_EQ(indexes[i], i);

    // Each computed row opens its breakdown: the very lines --explain prints
    // under that creature, before what became of its value lines.
    std::size_t breakdowns = 0;
    for (const TableRow& row : rows) {
      if (row.why.empty()) continue;
      ++breakdowns;
      EXPECT_TRUE(Contiguous(told, row.why)) << row.key << ":\n" << row.why.front();
      EXPECT_EQ(row.why.front().rfind("  level ", 0), 0u) << row.key;
    }
    EXPECT_EQ(breakdowns, facts.computed);
  }
}

// The button that puts the table in the files' order: the page with a click
// on it at its end, as a person's would be after it loaded.
TEST(ReportPageOfMods, OneClickPutsTheTableInTheFilesOrder) {
  const fs::path mods = QUILVEX_MODS_DIR;
  if (!fs::exists(mods / "MANIFEST.tsv")) GTEST_SKIP() << "no mods at " << mods;
  TempDir dir;
  const fs::path html = dir.path() / "values.html";
  ASSERT_NE(RunCli(With({"--dry-run", "--quiet", "--report", html.string()},
                        CopyOfMod(mods, "courtyard", dir.path())))
                .exitCode,
            2);
  const std::string page = ReadBytes(html);
  const std::vector<TableRow> loaded = TableRows(test::DumpDom(html));
  ASSERT_GT(loaded.size(), 2u);
  EXPECT_FALSE(std::is_sorted(loaded.begin(), loaded.end(), [](const auto& a, const auto& b) {
    return a.fileIndex < b.fileIndex;
  }));
  const fs::path clicked = dir.path() / "clicked.html";
  const std::size_t end = page.rfind("</body>");
  ASSERT_NE(end, std::string::npos);
  test::WriteBytes(clicked, page.substr(0, end) +
                                "<script>document.getElementById(\"order\").click();</script>" +
                                page.substr(end));
  const std::string dom = test::DumpDom(clicked);
  const std::vector<TableRow> rows = TableRows(dom);
  ASSERT_EQ(rows.size(), loaded.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].fileIndex, i);
  EXPECT_NE(dom.find("<p class=\"order\"><button type=\"button\" id=\"order\">Show the farthest "
                     "off first</button></p>"),
            std::string::npos);

  // The first row's breakdown opened, as a click on its name opens it, for a
  // person to look at (the README's picture).
  const fs::path opened = dir.path() / "opened.html";
  std::string open = page;
  const std::size_t details = open.find("<details>");
  ASSERT_NE(details, std::string::npos);
  open.insert(details + std::string("<details").size(), " open");
  test::WriteBytes(opened, open);
  const fs::path png = dir.path() / "opened.png";
  test::Screenshot(opened, png, 1280, 1200);
  fs::create_directories(QUILVEX_SCREENSHOT_DIR);
  fs::copy_file(png, fs::path(QUILVEX_SCREENSHOT_DIR) / "page-courtyard-opened.png",
                fs::copy_options::overwrite_existing);
  const test::Pixels pixels = test::ReadPng(png);
  EXPECT_EQ(pixels.height, 1200);
}

}  // namespace
}  // namespace quilvex
