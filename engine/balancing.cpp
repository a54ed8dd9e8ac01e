#include "balancing.h"

namespace quilvex {

CreatureStats BalanceStats(CreatureText&, const CreatureStats& stats) {
  // No limits are applied yet.
  return stats;
}

void SetAdvMapAmount(CreatureText&, std::int32_t) {}

}  // namespace quilvex
