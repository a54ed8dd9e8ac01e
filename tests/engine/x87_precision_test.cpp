// The values do not depend on the precision a caller left the x87 unit at: a
// run started at 53-bit precision, as some Windows DLLs leave it, writes the
// same integers as one started at the default, and gives the caller's setting back.
#include "values/x87_precision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/ability_bonuses.h"
#include "tests/reference/by_key.h"
#include "engine/text_run.h"
#include "values/extended.h"
#include "tests/support/corpus_manifest.h"
#include "tests/support/temp_dir.h"
#include "text/creature_text.h"

namespace quilvex {
namespace {

#if defined(__i386__) || defined(__x86_64__)

namespace fs = std::filesystem;

constexpr std::uint16_t kDoublePrecision = 0x0200;  // bits 8 and 9: 53-bit significand

// The text of a run over bytes, or why it raised.
std::string RunOnText(const std::string& bytes, bool balance) {
  CreatureText text = ParseCreatureText(bytes);
  try {
    const RunResult result = RunCreatureText(text, balance);
    return (result.refusal ? result.refusal->reason : std::string("processed")) + "\n" +
           JoinCreatureText(text);
  } catch (const std::exception& error) {
    return std::string("raised: ") + error.what();
  }
}

// Under 53-bit precision, an extended sum rounds as a double would.
bool ExtendedSumIsRounded() {
  volatile long double sum = 1.0L;
  sum = sum + 0x1p-60L;
  return sum == 1.0L;
}

TEST(X87Precision, ARunAtDoublePrecisionWritesTheSameValuesAndRestoresTheCallersSetting) {
  const auto files = test::ReadManifest();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << test::CorpusDir();
  const std::uint16_t original = X87ControlWord();
  const std::uint16_t lowered =
      static_cast<std::uint16_t>((original & ~kX87PrecisionBits) | kDoublePrecision);
  for (const auto& entry : files) {
    SCOPED_TRACE(entry.localPath);
    const std::string bytes = test::ReadBytes(test::CorpusDir() / entry.localPath);
    for (const bool balance : {false, true}) {
      const std::string expected = RunOnText(bytes, balance);
      SetX87ControlWord(lowered);
      ASSERT_TRUE(ExtendedSumIsRounded());
      const std::string got = RunOnText(bytes, balance);
      const std::uint16_t after = X87ControlWord();
      SetX87ControlWord(original);
      EXPECT_EQ(after, lowered);
      EXPECT_EQ(got, expected);
    }
  }
  EXPECT_FALSE(ExtendedSumIsRounded());
}

// The bonus pass forms its products in extended precision: at 53-bit they come
// out a unit above, so the scope must be what makes them exact.
TEST(X87Precision, TheScopeComputesInExtendedWhateverTheCallerSet) {
  const CreatureText text = ParseCreatureText("\"type\" : \"FLYING\",\n\"type\" : \"SHOOTER\",\n");
  const std::uint16_t original = X87ControlWord();
  const std::uint16_t lowered =
      static_cast<std::uint16_t>((original & ~kX87PrecisionBits) | kDoublePrecision);
  SetX87ControlWord(lowered);
  const ValuePair unguarded = ApplyAbilityBonuses(text, {1.0, 2.0});
  ValuePair guarded;
  {
    const X87Precision precision;
    guarded = ApplyAbilityBonuses(text, {1.0, 2.0});
  }
  const std::uint16_t after = X87ControlWord();
  SetX87ControlWord(original);
  EXPECT_EQ(after, lowered);
  // The software type does not compute on the x87, so only there does the
  // control word reach the products.
  if (!kSoftExtended) {
    EXPECT_NE(unguarded.fightValue, 1.177);
  }
  EXPECT_EQ(guarded.fightValue, 1.177);
  EXPECT_EQ(guarded.aiValue, 2.354);
}

#endif

}  // namespace
}  // namespace quilvex
