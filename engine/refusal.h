// Why a run refused a file: the file is left as it was and the batch goes on.
// A step that can refuse returns std::variant<its result, Refusal>; a check with
// no result of its own returns std::optional<Refusal>.
#pragma once

#include <string>

namespace quilvex {

enum class RefusalKind {
  kCannotCompute,     // a figure is missing or a value cannot be computed
  kSeveralCreatures,  // the text holds more than one creature
  kOnlyPatches,       // every member changes another mod's creature: nothing to compute
};

struct Refusal {
  std::string reason;  // a sentence a modder can act on
  RefusalKind kind = RefusalKind::kCannotCompute;
  std::string patched{};  // for kOnlyPatches: the creatures it changes, "core:goldDragon, ..."
};

}  // namespace quilvex
