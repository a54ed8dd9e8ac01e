// The field of reference creatures, the original game's standard ones, that every
// creature is rated against.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quilvex {

inline constexpr std::size_t kReferenceCount = 159;

// The attack of each reference creature; entry i of both tables is the same creature.
extern const std::array<std::int32_t, kReferenceCount> ReferenceAttack;

// The defense of each reference creature, in the order of ReferenceAttack.
extern const std::array<std::int32_t, kReferenceCount> ReferenceDefense;

}  // namespace quilvex
