// HasKey and HasKeys with any key over any text, compared with the plain rule.
// HasKeys is asked about the fuzzed key among usual ones, twice over, so that
// shared names meet in one call.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_input.h"
#include "tests/reference/by_key.h"
#include "text/readers.h"
#include "tests/reference/reference_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quilvex::fuzz::Check;
  const auto input = quilvex::fuzz::SplitInput(data, size);
  Check(quilvex::HasKey(input.text, input.key) == quilvex::reference::HasKey(input.text, input.key),
        "HasKey agrees with the plain rule", input.key);

  const std::vector<std::string_view> keys = {input.key, "\"POISON\"", "\"type\"", "\"\"",
                                              input.key, "\"SHOOTER\"", "\"stackExperience\""};
  const std::vector<bool> found = quilvex::HasKeys(input.text, keys);
  Check(found.size() == keys.size(), "HasKeys answers for every key", input.key);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    Check(found[k] == quilvex::reference::HasKey(input.text, keys[k]),
          "HasKeys agrees with the plain rule", keys[k]);
  }
  return 0;
}
