// Runs the real readers and writers and reports what they did in the form the
// reference rules use, so that the two can be compared field by field.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/creature_text.h"
#include "tests/reference/reference_rules.h"

namespace quilvex::reference {

Outcome ObserveReadKeyValue(const CreatureText& text, std::string_view key);
Outcome ObserveReadBlockVal(const CreatureText& text, std::string_view key);
// max and min start at a value no reader writes, to show whether they were written.
Outcome ObserveReadMinMax(const CreatureText& text, std::string_view key);
Outcome ObserveWriteKeyValue(CreatureText& text, std::string_view key, std::int32_t value);

// The value ObserveReadMinMax puts into max and min before the call.
inline constexpr std::int32_t kUntouched = -424242;

}  // namespace quilvex::reference
