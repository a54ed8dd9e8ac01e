// The HTML report in a real browser: headless Chromium renders the page from its
// file, and the plot's marks must stand in the picture in their colours. The
// pictures are kept in QUILVEX_SCREENSHOT_DIR for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/browser/mod_copy.h"
#include "tests/support/browser_shot.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CopyOfMod;
using test::CreatureWith;
using test::Join;
using test::Lines;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// The plot's colours: a creature near its figures, one far off, a missing
// "advMapAmount" block, a level outside 1-7, and the axes.
constexpr std::uint32_t kNormal = 0x1f5fa8;
constexpr std::uint32_t kOutlier = 0xd0342c;
constexpr std::uint32_t kNoAdvMap = 0xd98c00;
constexpr std::uint32_t kOutside = 0xefebe2;
constexpr std::uint32_t kInk = 0x333333;

constexpr int kWidth = 1280;
constexpr int kHeight = 900;

std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

// Renders the page and keeps a copy of the picture under name.
test::Pixels Render(const fs::path& html, const std::string& name) {
  const fs::path png = html.parent_path() / (name + ".png");
  test::Screenshot(html, png, kWidth, kHeight);
  fs::create_directories(QUILVEX_SCREENSHOT_DIR);
  fs::copy_file(png, fs::path(QUILVEX_SCREENSHOT_DIR) / (name + ".png"),
                fs::copy_options::overwrite_existing);
  return test::ReadPng(png);
}

// The page of a report of these files made in folder.
fs::path Report(const fs::path& folder, const std::vector<std::string>& files) {
  std::vector<std::string> args = {"--dry-run", "--quiet", "--report",
                                   (folder / "values.html").string()};
  args.insert(args.end(), files.begin(), files.end());
  const auto run = RunCli(args);
  EXPECT_NE(run.exitCode, 2) << run.err;
  return folder / "values.html";
}

TEST(ReportInBrowser, ThePlotDrawsEachCreaturesMarksInItsColour) {
  TempDir dir;
  std::vector<std::string> files;
  for (int level = 1; level <= 3; ++level) {
    files.push_back(
        dir.Write("near" + std::to_string(level) + ".json",
                  Join(CreatureWith("\"level\"", "\t\"level\" : " + std::to_string(level) + ",")))
            .string());
  }
  // Its figures give 114; it stores 5000.
  files.push_back(
      dir.Write("far.json", Join(CreatureWith("\"aiValue\"", "\t\"aiValue\" : 5000"))).string());
  // Near its figures, but without the block the random map generator needs.
  files.push_back(dir.Write("noblock.json", Join(CreatureWith("\"advMapAmount\"", ""))).string());
  // A level of a column of its own, at the right edge.
  files.push_back(
      dir.Write("tier9.json", Join(CreatureWith("\"level\"", "\t\"level\" : 9,"))).string());
  const fs::path refused = dir.Write("refused.json", "{ \"level\" : 1 }\n");
  files.push_back(refused.string());

  TempDir one;
  const test::Pixels alone = Render(Report(one.path(), {files[0]}), "report-one-mark");
  const test::Pixels page = Render(Report(dir.path(), files), "report-fixture");
  ASSERT_EQ(page.width, kWidth);
  ASSERT_EQ(page.height, kHeight);
  // The page of one creature has its axes, ticks and legend: the legend's
  // swatches are what the other colours count there.
  EXPECT_GT(test::CountColour(alone, kInk), 1500u);
  EXPECT_GT(test::CountColour(alone, kOutlier), 40u);
  EXPECT_LT(test::CountColour(alone, kOutlier), 101u);
  EXPECT_LT(test::CountColour(alone, kNoAdvMap), 60u);
  EXPECT_LT(test::CountColour(alone, kOutside), 101u);
  // Each creature's computed circle and stored square, and the line between:
  // three more near their figures (two of levels 2 and 3, the one without a
  // block, the one of level 9).
  const std::size_t normal = test::CountColour(page, kNormal) - test::CountColour(alone, kNormal);
  const std::size_t outlier =
      test::CountColour(page, kOutlier) - test::CountColour(alone, kOutlier);
  EXPECT_GT(normal, 4 * 80u);
  EXPECT_LT(normal, 4 * 400u);
  EXPECT_GT(outlier, 80u + 100u);  // its line spans from 114 up to 5000
  EXPECT_LT(outlier, 800u);
  // The mark of the missing block over its creature, and level 9's column.
  const std::size_t triangle =
      test::CountColour(page, kNoAdvMap) - test::CountColour(alone, kNoAdvMap);
  EXPECT_GT(triangle, 15u);
  EXPECT_LT(triangle, 80u);
  EXPECT_GT(test::CountColour(page, kOutside), 100u + 100u * 300u);

  // A page of a refused file alone has no plot, and says why.
  TempDir none;
  const fs::path empty = Report(none.path(), {refused.string()});
  const test::Pixels blank = Render(empty, "report-no-marks");
  EXPECT_EQ(test::CountColour(blank, kNormal), 0u);
  EXPECT_EQ(test::CountColour(blank, kOutlier), 0u);
  const std::string dom = test::DumpDom(empty);
  EXPECT_NE(dom.find("<p class=\"nothing\">Nothing to plot: no creature here has a computed "
                     "aiValue; 1 file was refused.</p>"),
            std::string::npos)
      << dom;
  EXPECT_EQ(dom.find("<svg"), std::string::npos);
}

TEST(ReportInBrowser, EveryRealModGetsARowPerCreatureAndItsPlot) {
  const fs::path mods = QUILVEX_MODS_DIR;
  if (!fs::exists(mods / "MANIFEST.tsv")) GTEST_SKIP() << "no mods at " << mods;
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(mods)) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  std::sort(folders.begin(), folders.end());
  ASSERT_EQ(folders.size(), 8u);
  for (const fs::path& folder : folders) {
    const std::string name = folder.filename().string();
    SCOPED_TRACE(name);
    TempDir dir;
    const std::vector<std::string> args = CopyOfMod(mods, name, dir.path());

    // What the plain report lines tell: a line per creature or file on stdout,
    // a refusal on stderr.
    std::vector<std::string> dryRun = {"--dry-run"};
    dryRun.insert(dryRun.end(), args.begin(), args.end());
    const auto told = RunCli(dryRun);
    ASSERT_NE(told.exitCode, 2) << told.err;
    const std::size_t creatures = Lines(test::WithoutModWarnings(told.out)).size() - 1 +
                                  Count(told.err, "Error working with ");

    std::vector<std::string> csvArgs = {"--dry-run", "--report",
                                        (dir.path() / "values.csv").string()};
    csvArgs.insert(csvArgs.end(), args.begin(), args.end());
    ASSERT_NE(RunCli(csvArgs).exitCode, 2);
    const std::vector<std::string> csv = Lines(ReadBytes(dir.path() / "values.csv"));
    std::size_t plotted = 0;
    for (std::size_t i = 1; i < csv.size(); ++i) {
      // Files and creature names of these mods hold no commas or quotes.
      std::vector<std::string> fields;
      std::stringstream row(csv[i]);
      for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
      ASSERT_GE(fields.size(), 10u) << csv[i];
      // Plotted: a level, whichever, and a computed aiValue.
      if (!fields[3].empty() && !fields[7].empty()) ++plotted;
    }

    const fs::path html = Report(dir.path(), args);
    const std::string page = ReadBytes(html);
    EXPECT_EQ(csv.size() - 1, creatures);
    EXPECT_EQ(Count(page, "<tr"), creatures + 1);
    EXPECT_EQ(Count(page, "<g class=\"creature"), plotted);
    const test::Pixels pixels = Render(html, "report-" + name);
    // A page with nothing to plot has no frame, but the sentence that says why.
    EXPECT_EQ(page.find("<p class=\"nothing\">Nothing to plot: ") != std::string::npos,
              plotted == 0);
    if (plotted > 0) {
      EXPECT_GT(test::CountColour(pixels, kInk), 1500u);
      const std::size_t marks =
          test::CountColour(pixels, kNormal) + test::CountColour(pixels, kOutlier);
      EXPECT_GT(marks, 100u + 60u * std::min<std::size_t>(plotted, 20));
    }
    std::cout << name << ": " << creatures << " rows, " << plotted << " plotted\n";
  }
}

}  // namespace
}  // namespace quilvex
