// Why a run refused a file: the file is left as it was and the batch goes on.
#pragma once

#include <optional>
#include <string>

namespace quilvex {

struct Refusal {
  std::string reason;  // a sentence a modder can act on
};

using MaybeRefusal = std::optional<Refusal>;

}  // namespace quilvex
