// The two values of a creature while the bonuses apply, before they are truncated.
#pragma once

namespace quilvex {

struct ValuePair {
  double fightValue = 0.0;
  double aiValue = 0.0;
};

}  // namespace quilvex
