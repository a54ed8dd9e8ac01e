#include "value_update.h"

namespace quilvex {

MaybeRefusal UpdateValues(CreatureText&, const CreatureStats&, std::int32_t, const AbilityFlags&,
                          WrittenValues*) {
  // The values are not computed yet: the text keeps its lines.
  return std::nullopt;
}

}  // namespace quilvex
