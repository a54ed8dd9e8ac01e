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
  kNothingToCompute,  // the text holds nothing this tool computes: it is left as it is
};

struct Refusal {
  std::string reason;  // a sentence a modder can act on
  RefusalKind kind = RefusalKind::kCannotCompute;
  std::string patched{};  // for a file of patches: the creatures it changes, "core:goldDragon, ..."
  std::size_t line = 0;  // the file's line (from 1) the reason names first, 0 when none
  std::string creature{};  // the key of the creature refused in a file of several
};

}  // namespace quilvex
