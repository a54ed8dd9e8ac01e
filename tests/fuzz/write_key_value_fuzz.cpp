// WriteKeyValue with any key and value over any text, compared with the plain
// rule: the same lines afterwards, or the same error with no line changed. A
// rewritten line must read back as the value written, for keys that are not
// empty (no caller passes one; its remainder loses a line's last byte) and hold
// no colon of their own (the splice may land inside such a key).
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/creature_text.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/reference/by_key.h"
#include "tests/reference/observe.h"
#include "text/readers.h"
#include "tests/reference/reference_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quilvex::fuzz::Check;
  using quilvex::reference::Outcome;
  const auto input = quilvex::fuzz::SplitInput(data, size);
  const std::int32_t value = quilvex::fuzz::ValueFor(size);

  quilvex::CreatureText real = input.text;
  quilvex::CreatureText plain = input.text;
  const Outcome outcome = quilvex::reference::ObserveWriteKeyValue(real, input.key, value);
  Check(outcome == quilvex::reference::WriteKeyValue(plain, input.key, value),
        "WriteKeyValue raises as the plain rule does", input.key);
  Check(quilvex::JoinCreatureText(real) == quilvex::JoinCreatureText(plain),
        "WriteKeyValue rewrites as the plain rule does", input.key);
  Check(quilvex::fuzz::SameShape(real, input.text), "WriteKeyValue keeps lines and breaks",
        input.key);

  std::size_t changed = 0;
  for (std::size_t i = 0; i < quilvex::LineCount(real); ++i) {
    changed += quilvex::LineAt(real, i) != quilvex::LineAt(input.text, i);
  }
  Check(changed <= 1, "WriteKeyValue changes at most one line", input.key);
  if (outcome.kind != Outcome::kDone) Check(changed == 0, "an error changes nothing", input.key);
  if (changed == 1 && !input.key.empty() && input.key.find(':') == std::string::npos) {
    Check(quilvex::ReadKeyValue(real, input.key) == value, "the value written reads back",
          input.key);
  }
  return 0;
}
