// Why a run refused a file: the file is left as it was and the batch goes on.
// A step that can refuse returns std::variant<its result, Refusal>; a check with
// no result of its own returns std::optional<Refusal>.
#pragma once

#include <string>

namespace quilvex {

struct Refusal {
  std::string reason;  // a sentence a modder can act on
};

}  // namespace quilvex
