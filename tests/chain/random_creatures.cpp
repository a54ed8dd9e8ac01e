#include <cstdint>

#include "tests/chain/value_chain.h"

namespace value_chain {
namespace {

// SplitMix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number
// generators", OOPSLA 2014): the same numbers from a creature's number alone.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A whole number from low to high, both included.
  std::int32_t Between(std::int64_t low, std::int64_t high) {
    return static_cast<std::int32_t>(
        low + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(high - low + 1)));
  }
  // Up to 2^bits - 1, every size of number about as often.
  std::int32_t AnySize(int bits) {
    const int size = Between(0, bits);
    return static_cast<std::int32_t>(Next() & ((std::uint64_t{1} << size) - 1));
  }

 private:
  std::uint64_t state_;
};

}  // namespace

Creature RandomCreature(std::uint64_t number) {
  Random r(number * 0x2545f4914f6cdd1dULL + 12345);
  Creature c;
  if (r.Between(0, 3) != 0) {  // as real creatures are
    c.attack = r.Between(0, 60);
    c.defense = r.Between(0, 60);
    c.hitPoints = r.Between(1, 2000);
    c.damageMin = r.Between(0, 120);
    c.damageMax = c.damageMin + r.Between(0, 120);
    c.speed = r.Between(-1, 20);
    c.defenceReduction = r.Between(0, 3) == 0;
    c.defenceVal = r.Between(0, 100);
    c.attackReduction = r.Between(0, 3) == 0;
    c.attackVal = r.Between(0, 100);
  } else {  // far beyond them, and negative
    c.attack = r.Between(-300, 400);
    c.defense = r.Between(-300, 400);
    c.hitPoints = r.Between(0, 15) == 0 ? -r.AnySize(31) : r.AnySize(31);
    c.damageMin = r.Between(0, 15) == 0 ? -r.AnySize(24) : r.AnySize(26);
    c.damageMax = r.Between(0, 15) == 0 ? -r.AnySize(24) : r.AnySize(26);
    c.speed = r.Between(-1, 30);
    c.defenceReduction = r.Between(0, 1) == 0;
    c.defenceVal = r.Between(-200, 200);
    c.attackReduction = r.Between(0, 1) == 0;
    c.attackVal = r.Between(-200, 200);
  }
  const int abilities = r.Between(0, 12);
  for (int i = 0; i < abilities; ++i) c.bonuses[r.Between(0, kBonusRows - 1)] = true;
  return c;
}

}  // namespace value_chain
