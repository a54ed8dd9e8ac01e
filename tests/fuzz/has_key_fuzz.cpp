// HasKey with any key over any text, compared with the plain rule.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "readers.h"
#include "reference_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = quilvex::fuzz::SplitInput(data, size);
  quilvex::fuzz::Check(quilvex::HasKey(input.text, input.key) ==
                           quilvex::reference::HasKey(input.text, input.key),
                       "HasKey agrees with the plain rule", input.key);
  return 0;
}
