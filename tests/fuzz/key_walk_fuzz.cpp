// A walk over usual keys and the fuzzed one, and the readers and writers that
// take it, against the plain rules on any text, also after two rewrites.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tests/reference/walk_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = quilvex::fuzz::SplitInput(data, size);
  const std::string differences = quilvex::reference::WalkDiffers(input.text, input.key);
  quilvex::fuzz::Check(differences.empty(), "a walk answers as the plain rules do", input.key);
  return 0;
}
