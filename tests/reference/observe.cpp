/*
 * Runs a reader or writer by key name and turns what happens, a normal return or one of two text
 * errors, into an Outcome that can be compared with a reference rule's.
 */
#include "tests/reference/observe.h"

#include "tests/reference/by_key.h"

#include "text/readers.h"
#include "text/text_errors.h"
#include "text/writers.h"

namespace quilvex::reference {
namespace {

// An error replaces the whole outcome, so nothing call stored before it remains. Other exceptions
// pass through, such as the std::invalid_argument for a malformed key.
template <typename Call>
Outcome Observe(Call call) {
  Outcome outcome;
  try {
    call(outcome);
  } catch (const RangeError& error) {
    outcome = Outcome{Outcome::kRangeError, -1, -1, -1, error.place().line};
  } catch (const ConversionError& error) {
    outcome = Outcome{Outcome::kConversionError, -1, -1, -1, error.place().line};
  }
  return outcome;
}

}  // namespace

Outcome ObserveReadKeyValue(const CreatureText& text, std::string_view key) {
  return Observe([&](Outcome& o) { o.value = quilvex::ReadKeyValue(text, key); });
}

Outcome ObserveReadBlockVal(const CreatureText& text, std::string_view key) {
  return Observe([&](Outcome& o) { o.value = quilvex::ReadBlockVal(text, key); });
}

Outcome ObserveReadMinMax(const CreatureText& text, std::string_view key) {
  // Both start from a marker value, so a write made before an error shows up afterwards.
  std::int32_t max = kUntouched;
  std::int32_t min = kUntouched;
  Outcome outcome =
      Observe([&](Outcome& o) { o.value = quilvex::ReadMinMax(text, key, max, min); });
  if (outcome.kind == Outcome::kDone) {
    outcome.max = max;
    outcome.min = min;
  } else if (max != kUntouched || min != kUntouched) {
    // An error must leave the out-values alone; no reference outcome names this line.
    outcome.errorLine = static_cast<std::size_t>(-1);
  }
  return outcome;
}

// The writer's own result is dropped, so a test must compare the text as well to see what was
// written.
Outcome ObserveWriteKeyValue(CreatureText& text, std::string_view key, std::int32_t value) {
  return Observe([&](Outcome&) { quilvex::WriteKeyValue(text, key, value); });
}

}  // namespace quilvex::reference
