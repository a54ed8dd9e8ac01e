// Plain, slow transliterations of the reading and writing rules: every step as
// the rule states it, with nothing cached or skipped. The real readers and
// writers are tuned for large files; tests and the fuzz targets compare them
// with these to show that the tuning changed no result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/creature_text.h"

namespace quilvex::reference {

// What a reader or writer did: its result, or which error it raised and for
// which line.
struct Outcome {
  enum Kind { kDone, kRangeError, kConversionError };
  Kind kind = kDone;
  std::int32_t value = -1;  // the reader's result (ReadMinMax: its return code)
  std::int32_t max = -1;    // ReadMinMax's out-values, when it returned
  std::int32_t min = -1;
  std::size_t errorLine = 0;  // the line the error names, from 1
  bool operator==(const Outcome&) const = default;
};

// Returns what ReadKeyValue does on text.
Outcome ReadKeyValue(const CreatureText& text, std::string_view key);

// Returns, for every line of text, whether it lies in a stack-experience block.
std::vector<bool> StackExperienceLines(const CreatureText& text);

// Returns what HasKey does on text.
bool HasKey(const CreatureText& text, std::string_view key);

// Returns what ReadBlockVal does on text.
Outcome ReadBlockVal(const CreatureText& text, std::string_view key);

// Returns what ReadMinMax does on text.
Outcome ReadMinMax(const CreatureText& text, std::string_view key);

// Applies WriteKeyValue to text; on an error the text is left as it was.
Outcome WriteKeyValue(CreatureText& text, std::string_view key, std::int32_t value);

// Applies WriteMinMax to text.
void WriteMinMax(CreatureText& text, std::string_view key, std::int32_t min, std::int32_t max);

}  // namespace quilvex::reference
