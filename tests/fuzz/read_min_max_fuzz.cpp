// ReadMinMax with any key over any text, compared with the plain rule: the same
// result and out-values, or the same error for the same line with the
// out-values left alone.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_input.h"
#include "tests/reference/observe.h"
#include "tests/reference/reference_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = quilvex::fuzz::SplitInput(data, size);
  quilvex::fuzz::Check(quilvex::reference::ObserveReadMinMax(input.text, input.key) ==
                           quilvex::reference::ReadMinMax(input.text, input.key),
                       "ReadMinMax agrees with the plain rule", input.key);
  return 0;
}
