// The balancing stage seen from the run: which lines of a file it may change,
// and that a balanced file stays as it is when it is processed again.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/balance_fixture.h"
#include "tests/reference/by_key.h"
#include "tests/support/creature_fixture.h"
#include "engine/file_run.h"
#include "text/creature_text.h"
#include "tests/support/line_diff.h"
#include "text/readers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/process_file.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::BalanceCreatureLines;
using test::ChangedLines;
using test::Figures;
using test::Join;
using test::ReadBytes;
using test::TempDir;

// The quotes belong to the keys, so a longer key that merely contains one of these words does not
// match.
constexpr std::string_view kValueKeys[] = {"\"aiValue\"", "\"fightValue\""};
// "min" and "max" name no block, so lines of both "damage" and "advMapAmount" may change under
// this list.
constexpr std::string_view kBalanceKeys[] = {"\"aiValue\"", "\"fightValue\"", "\"attack\"",
                                             "\"defense\"", "\"hitPoints\"",  "\"min\"",
                                             "\"max\""};

// Returns the first line that changed although it holds none of keys, or "".
template <std::size_t N>
std::string ForeignChange(const std::string& before, const std::string& after,
                          const std::string_view (&keys)[N]) {
  // An empty result means the two texts cannot be paired line by line, and that is reported as a
  // change of its own.
  const auto changes = ChangedLines(before, after);
  if (!changes) return "the lines or their breaks differ";
  for (const auto& change : *changes) {
    bool allowed = false;
    for (std::string_view key : keys)
      allowed = allowed || change.before.find(key) != std::string::npos;
    if (!allowed) return change.before + " -> " + change.after;
  }
  return "";
}

// ReadMinMax takes max before min, while Figures lists the minimum first; swapping either order
// would exchange the two damage figures.
Figures ReadFigures(const std::string& bytes) {
  const CreatureText text = ParseCreatureText(bytes);
  std::int32_t max = -1;
  std::int32_t min = -1;
  ReadMinMax(text, "\"damage\"", max, min);
  return {ReadKeyValue(text, "\"attack\""), ReadKeyValue(text, "\"defense\""),
          ReadKeyValue(text, "\"hitPoints\""), min, max};
}

std::string Processed(const std::string& bytes, bool balance) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", bytes);
  // EXPECT rather than ASSERT, because ASSERT can only return from a void function. After a
  // failure the file is still read and returned.
  EXPECT_EQ(ProcessCreatureFile(file, balance), 0);
  return ReadBytes(file);
}

TEST(BalancingRun, ChangesOnlyTheFiguresTheAmountsAndTheValues) {
  const std::string bytes = Join(BalanceCreatureLines(2, {20, 1, 40, 7, 9}), "\r\n");
  const std::string result = Processed(bytes, true);
  EXPECT_EQ(ForeignChange(bytes, result, kBalanceKeys), "");
  // Level 2 brings attack 20 down to 10, defense 1 up to 2 and hit points 40 down to 16. The
  // damage maximum goes from 9 to 5 first, then the minimum from 7 to 4, one below the new
  // maximum.
  EXPECT_EQ(ReadFigures(result), (Figures{10, 2, 16, 4, 5}));
  std::int32_t max = -1;
  std::int32_t min = -1;
  ReadMinMax(ParseCreatureText(result), "\"advMapAmount\"", max, min);
  // 16 to 25 is the level 2 range for a creature without "upgrades". Starting from -1, neither
  // variable can pass unless the reader sets it.
  EXPECT_EQ(min, 16);
  EXPECT_EQ(max, 25);
}

// The first two variants lie outside their level's limits, such as attack 50 at level 1 where
// balancing would write 7, so a clamp that ran in spite of the option would show. kValueKeys
// leaves out "min" and "max", so a rewritten "advMapAmount" fails as well.
TEST(BalancingRun, WithTheOptionOffOnlyTheValuesChange) {
  const std::string variants[] = {
      Join(BalanceCreatureLines(1, {50, 30, 200, 9, 2}, true)),
      Join(BalanceCreatureLines(7, {1, 1, 1, 1, 1})),
      Join(test::CreatureLines(), "\r\n"),
  };
  for (const std::string& bytes : variants) {
    const std::string result = Processed(bytes, false);
    EXPECT_EQ(ForeignChange(bytes, result, kValueKeys), "") << bytes;
    EXPECT_EQ(ReadFigures(result), ReadFigures(bytes)) << bytes;
  }
}

// Balancing is switched on here, yet 0 and 8, the nearest levels on either side of the range, and
// a negative one have no limits to apply. The two values may still be rewritten.
TEST(BalancingRun, LevelsOutsideOneToSevenPassUnchanged) {
  for (const std::int32_t level : {0, 8, -2}) {
    const std::string bytes = Join(BalanceCreatureLines(level, {50, 30, 200, 9, 2}));
    EXPECT_EQ(ForeignChange(bytes, Processed(bytes, true), kValueKeys), "") << "level " << level;
  }
}

// The values are computed from the clamped figures, so a creature out of its
// limits ends exactly like the same creature already at them.
TEST(BalancingRun, AClampedCreatureEndsLikeOneThatWasWithinItsLimits) {
  // Level 3 cuts attack 40 to 11 and hit points 500 to 38 and raises defense 0 to 3. Damage 20 to
  // 30 becomes 7 to 8, which gives the figures of tame.
  const std::string wild = Join(BalanceCreatureLines(3, {40, 0, 500, 20, 30}));
  const std::string tame = Join(BalanceCreatureLines(3, {11, 3, 38, 7, 8}));
  EXPECT_EQ(Processed(wild, true), Processed(tame, true));
}

// The values must come from the figures as written. Were they computed before the clamp, a second
// run would read the clamped figures and arrive at other values.
TEST(BalancingRun, ABalancedFileStaysTheSameWhenProcessedAgain) {
  // Figures without a space after the colon and a damage block on one line. The minimum 9 lies
  // above the maximum 3 and has to end at 2.
  std::vector<std::string> compact = {"{",
                                      "\"level\":4,",
                                      "\"hitPoints\":100,",
                                      "\"attack\":2,",
                                      "\"defense\":30,",
                                      "\"damage\":{\"min\":9,\"max\":3},",
                                      "\"upgrades\":[],",
                                      "\"advMapAmount\":{\"min\":1,\"max\":2}",
                                      "\"fightValue\":5,",
                                      "\"aiValue\":5",
                                      "}"};
  const std::string variants[] = {
      Join(BalanceCreatureLines(1, {50, -3, 0, 9, 0})),
      Join(BalanceCreatureLines(1, {3, 3, 5, 0, 3}, true), "\r\n"),
      Join(BalanceCreatureLines(2, {20, 1, 40, 7, 9})),
      Join(BalanceCreatureLines(7, {1, 1, 1, 1, 1}, true)),
      Join(compact, "\n", false),
      Join(test::CreatureLines()),
  };
  for (const std::string& bytes : variants) {
    const std::string once = Processed(bytes, true);
    EXPECT_EQ(Processed(once, true), once) << bytes;
    // With balancing off the values are computed again from the figures in the text, so they must
    // match those the balancing run wrote.
    EXPECT_EQ(Processed(once, false), once) << bytes;
  }
}

// Level 1 has no damage floor, so a maximum of -6 becomes 0 and the minimum 4 follows it to 0. The
// next run must accept the 0 to 0 that this one wrote.
TEST(BalancingRun, ALevelOneCreatureWithoutDamageCanBeProcessedAgain) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", Join(BalanceCreatureLines(1, {3, 3, 5, 4, -6})));
  ASSERT_EQ(ProcessCreatureFile(file, true), 0);
  EXPECT_EQ(ReadFigures(ReadBytes(file)), (Figures{3, 3, 5, 0, 0}));
  const RunResult again = RunCreatureFile(file, RunOptions{});
  // The streamed message is evaluated only when the check fails, so reason is read only when there
  // is a refusal.
  EXPECT_FALSE(again.refusal) << again.refusal->reason;
}

}  // namespace
}  // namespace quilvex
