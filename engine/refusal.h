// Why a run refused a file: the file is left as it was and the batch goes on.
// A step that can refuse returns std::variant<its result, Refusal>; a check with
// no result of its own returns std::optional<Refusal>.
#pragma once

#include <cstddef>
#include <string>

namespace quilvex {

enum class RefusalKind {
  kCannotCompute,     // a figure is missing or a value cannot be computed
  kSeveralCreatures,  // the text holds more than one creature
  kNothingToCompute,  // no value of the text is this tool's to compute (every member a patch)
};

struct Refusal {
  std::string reason;  // a sentence a modder can act on
  RefusalKind kind = RefusalKind::kCannotCompute;
  // For kNothingToCompute: the creatures of other mods it changes, "core:goldDragon, ...".
  std::string patched{};
  std::size_t line = 0;  // the file's line (from 1) the reason names first, 0 when none
  std::string creature{};  // the key of the creature refused in a file of several
};

}  // namespace quilvex
