// The whole numeric chain, from the figures to the two integers written, for a
// million random creatures: the software extended type must give every rounded
// double and every integer that long double on the x87 gives.
#include "tests/chain/value_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace quilvex_x87 {
value_chain::Values ComputeValueChain(const value_chain::Creature& creature);
}
namespace quilvex_soft {
value_chain::Values ComputeValueChain(const value_chain::Creature& creature);
}

namespace {

#ifdef NDEBUG
constexpr std::uint64_t kCreatures = 1000000;
#else
constexpr std::uint64_t kCreatures = 50000;  // unoptimised builds with sanitizers
#endif

std::uint64_t BitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(ValueChain, SoftExtendedGivesTheX87ValuesOfRandomCreatures) {
  std::uint64_t refused = 0, tooLarge = 0;
  for (std::uint64_t n = 0; n < kCreatures; ++n) {
    const value_chain::Creature c = value_chain::RandomCreature(n);
    const value_chain::Values x87 = quilvex_x87::ComputeValueChain(c);
    const value_chain::Values soft = quilvex_soft::ComputeValueChain(c);
    ASSERT_EQ(soft.refused, x87.refused) << "creature " << n;
    ASSERT_EQ(soft.combatFight, x87.combatFight) << "creature " << n;
    ASSERT_EQ(soft.combatAi, x87.combatAi) << "creature " << n;
    ASSERT_EQ(BitsOf(soft.fight), BitsOf(x87.fight)) << "creature " << n;
    ASSERT_EQ(BitsOf(soft.ai), BitsOf(x87.ai)) << "creature " << n;
    ASSERT_EQ(soft.fits, x87.fits) << "creature " << n;
    ASSERT_EQ(soft.fightValue, x87.fightValue) << "creature " << n;
    ASSERT_EQ(soft.aiValue, x87.aiValue) << "creature " << n;
    refused += x87.refused ? 1 : 0;
    tooLarge += !x87.refused && !x87.fits ? 1 : 0;
  }
  // The sequence must reach every outcome, or it would not compare them.
  EXPECT_GT(refused, 0u);
  EXPECT_GT(tooLarge, 0u);
  EXPECT_LT(refused + tooLarge, kCreatures / 2);
}

}  // namespace
