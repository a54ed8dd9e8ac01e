// WriteMinMax with any key and values over any text, compared with the plain
// rule: the same lines afterwards, every line and break kept, and no line
// changed that holds neither "max" nor "min".
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/creature_text.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/reference/by_key.h"
#include "tests/reference/reference_rules.h"
#include "text/writers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quilvex::fuzz::Check;
  const auto input = quilvex::fuzz::SplitInput(data, size);
  const std::int32_t min = quilvex::fuzz::ValueFor(size);
  const std::int32_t max = quilvex::fuzz::ValueFor(size / 7);

  quilvex::CreatureText real = input.text;
  quilvex::CreatureText plain = input.text;
  quilvex::WriteMinMax(real, input.key, min, max);
  quilvex::reference::WriteMinMax(plain, input.key, min, max);
  Check(quilvex::JoinCreatureText(real) == quilvex::JoinCreatureText(plain),
        "WriteMinMax rewrites as the plain rule does", input.key);
  Check(quilvex::fuzz::SameShape(real, input.text), "WriteMinMax keeps lines and breaks",
        input.key);
  for (std::size_t i = 0; i < quilvex::LineCount(real); ++i) {
    const std::string_view before = quilvex::LineAt(input.text, i);
    if (quilvex::LineAt(real, i) == before) continue;
    Check(before.find("\"max\"") != before.npos || before.find("\"min\"") != before.npos,
          "WriteMinMax changes only subkey lines", input.key);
  }
  return 0;
}
