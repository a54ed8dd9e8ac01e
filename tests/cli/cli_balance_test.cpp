// The --balance option reaches the run: figures are clamped only when it is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/creature_fixture.h"
#include "tests/reference/by_key.h"
#include "text/creature_text.h"
#include "text/readers.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureWith;
using test::Join;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// The run rewrites x.json in place, so the figures compared are read back from the file and not
// from what the command line prints.
TEST(CliBalance, ClampsOnlyWithTheOption) {
  struct Case {
    std::vector<std::string> options;
    std::int32_t attack;
    std::int32_t amountMax;
  };
  // A stored attack of 50 comes back as 7 under --balance. The lone "--" ends the options without
  // being one, so its run must leave 50 and 40 just as no option does.
  const Case kCases[] = {
      {{"--balance"}, 7, 30},
      {{}, 50, 40},
      {{"--"}, 50, 40},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    const fs::path file =
        dir.Write("x.json", Join(CreatureWith("\"attack\"", "\t\"attack\" : 50,")));
    std::vector<std::string> args = c.options;
    args.push_back(file.string());
    const auto result = RunCli(args);
    const std::string label = c.options.empty() ? "no option" : c.options[0];
    ASSERT_EQ(result.exitCode, 0) << label << ": " << result.err;

    const CreatureText text = ParseCreatureText(ReadBytes(file));
    EXPECT_EQ(ReadKeyValue(text, "\"attack\""), c.attack) << label;
    // Neither expected maximum is -1, so an amount that was never read fails the comparison.
    std::int32_t max = -1;
    std::int32_t min = -1;
    ReadMinMax(text, "\"advMapAmount\"", max, min);
    EXPECT_EQ(max, c.amountMax) << label;
  }
}

}  // namespace
}  // namespace quilvex
