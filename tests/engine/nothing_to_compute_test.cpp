// The decision "nothing to compute" as the run makes it, from the walk and at
// most the first member, against the same decision from a full scan of the
// members, over generated texts of every layout the two could tell apart.
#include "engine/nothing_to_compute.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/run_keys.h"
#include "tests/reference/by_key.h"
#include "text/creature_text.h"
#include "text/member_scan.h"

namespace quilvex {
namespace {

// Member keys: creatures, patches ("mod:creature"), a colon only in an escape.
constexpr std::array<std::string_view, 7> kKeys = {
    R"("gronn")", R"("core:gronn")", R"("a:b:c")", R"("")", R"("x\"y")", R"("x\":")", R"("k:")"};
// Values with every figure, some, none, a figure's key without its colon or
// behind a backslash or comment, and values that do not end.
constexpr std::array<std::string_view, 14> kValues = {
    R"({ "level" : 1, "hitPoints" : 3, "attack" : 2, "defense" : 2, "damage" : { "min" : 1, "max" : 2 } })",
    "{\n\"level\" : 1,\n\"hitPoints\" : 3,\n\"attack\" : 2,\n\"defense\" : 2,\n\"damage\" :\n{ "
    "\"min\" : 1, \"max\" : 2 }\n}",
    R"({ "hitPoints" : 3 })",
    R"({ "damage" : { "min" : 1 } })",
    R"({ "aiValue" : 8700 })",
    R"({ "name" : "attack" })",
    R"({ "s" : "\"level\" : 1" })",
    "{ // \"hitPoints\" : 3\n}",
    R"({ "defense" 5 })",
    R"("hitPoints")",
    "1",
    "[1, 2]",
    "{",
    "\"open",
};
constexpr std::array<std::string_view, 6> kBefore = {"",    "\xEF\xBB\xBF",        "// a mod\n",
                                                     " \n", "\"hitPoints\" : 1\n", "x"};
constexpr std::array<std::string_view, 5> kOpen = {"{", "{\n", "[", "", "{ \"level\" : 2,\n"};
constexpr std::array<std::string_view, 5> kBetween = {",\n", ", ", "\n", ",", " , // x\n"};
constexpr std::array<std::string_view, 5> kClose = {"\n}\n", "}", "", "}\n}", "\n} x"};

template <std::size_t N>
std::string_view Pick(std::mt19937& random, const std::array<std::string_view, N>& from) {
  return from[random() % N];
}

std::string GeneratedText(std::mt19937& random) {
  std::string text(Pick(random, kBefore));
  text += Pick(random, kOpen);
  const int members = static_cast<int>(random() % 4);
  for (int m = 0; m < members; ++m) {
    if (m > 0) text += Pick(random, kBetween);
    text += Pick(random, kKeys);
    text += random() % 4 == 0 ? "\n:\n" : " : ";
    text += Pick(random, kValues);
  }
  text += Pick(random, kClose);
  return text;
}

void ExpectSameDecision(const std::optional<RunResult>& fast, const std::optional<RunResult>& full,
                        const std::string& text) {
  ASSERT_EQ(fast.has_value(), full.has_value()) << text;
  if (!fast) return;
  ASSERT_TRUE(fast->refusal && full->refusal) << text;
  EXPECT_EQ(fast->refusal->reason, full->refusal->reason) << text;
  EXPECT_EQ(fast->refusal->kind, full->refusal->kind) << text;
  EXPECT_EQ(fast->refusal->patched, full->refusal->patched) << text;
}

TEST(NothingToCompute, FromTheWalkAndTheFirstKeyDecidesAsTheFullScanDoes) {
  std::mt19937 random(21);
  int withoutScan = 0;
  int scanned = 0;
  int nothing = 0;
  for (int i = 0; i < 40000; ++i) {
    const std::string bytes = GeneratedText(random);
    const CreatureText text = ParseCreatureText(bytes);
    std::optional<MemberScan> scan;
    KeyWalk walk = WalkRunKeys(text);
    const std::optional<RunResult> fast = NothingToCompute(text, walk, scan);
    const std::optional<RunResult> full = NothingToCompute(text, ScanMembers(text));
    ExpectSameDecision(fast, full, bytes);
    if (HasFailure()) return;
    ++(scan ? scanned : withoutScan);
    if (fast) ++nothing;
  }
  // Both ways of deciding, and both decisions, were met often.
  EXPECT_GT(withoutScan, 4000);
  EXPECT_GT(scanned, 4000);
  EXPECT_GT(nothing, 1000);
}

TEST(NothingToCompute, LeavesTheScanItMadeForTheCaller) {
  const CreatureText patches =
      ParseCreatureText("{\n\"core:a\" : { \"aiValue\" : 1 },\n\"core:b\" : {}\n}\n");
  std::optional<MemberScan> scan;
  KeyWalk patchesWalk = WalkRunKeys(patches);
  const auto nothing = NothingToCompute(patches, patchesWalk, scan);
  ASSERT_TRUE(nothing && nothing->refusal);
  EXPECT_EQ(nothing->refusal->reason,
            "holds only changes to creatures of other mods (core:a, core:b); nothing to compute");
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->members.size(), 2u);

  const CreatureText creature =
      ParseCreatureText("{\n\"a\" : { \"hitPoints\" : 3 },\n\"b\" : {}\n}\n");
  scan.reset();
  KeyWalk creatureWalk = WalkRunKeys(creature);
  EXPECT_FALSE(NothingToCompute(creature, creatureWalk, scan));
  EXPECT_FALSE(scan);  // a creature first: no scan was needed
}

}  // namespace
}  // namespace quilvex
