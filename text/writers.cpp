#include "writers.h"

#include "key_match.h"
#include "readers.h"
#include "text_ops.h"

namespace quilvex {
namespace {

constexpr std::string_view kMax = "\"max\"";
constexpr std::string_view kMin = "\"min\"";

// Rewrites the first line from `from` on where the subkey counts and has a colon.
void WriteSubkey(CreatureText& text, std::size_t from, std::string_view subkey,
                 std::int32_t value) {
  for (std::size_t j = from; j < LineCount(text); ++j) {
    const std::string& line = LineAt(text, j);
    const std::size_t pos = KeyPosition(line, subkey);
    if (pos == 0) continue;
    if (auto spliced = SpliceValue(line, pos, value)) {
      ReplaceLine(text, j, std::move(*spliced));
      return;
    }
  }
}

}  // namespace

std::optional<std::string> SpliceValue(std::string_view line, std::size_t keyPos,
                                       std::int32_t value) {
  const std::size_t colon = line.find(':', keyPos);  // keyPos is 1-based: search after it
  if (colon == std::string_view::npos) return std::nullopt;
  const std::size_t comma = line.find(',', colon + 1);
  const std::string_view old =
      line.substr(colon + 1, comma == std::string_view::npos ? std::string_view::npos
                                                             : comma - colon - 1);
  const std::string_view oldTrimmed = Trim(old);

  std::string result(line.substr(0, colon + 1));
  result += ' ';
  result += IntToStr(value);
  if (!oldTrimmed.empty() && oldTrimmed.back() == '}') result += '}';
  if (comma != std::string_view::npos) result += line.substr(comma);
  return result;
}

std::optional<std::int32_t> WriteKeyValue(CreatureText& text, std::string_view key,
                                          std::int32_t value) {
  const auto found = FindValueLine(text, key);
  if (!found) return std::nullopt;
  // The chosen line has a colon after the key, so the splice always succeeds.
  if (auto spliced = SpliceValue(LineAt(text, found->index), found->keyPos, value)) {
    ReplaceLine(text, found->index, std::move(*spliced));
  }
  return found->value;
}

void WriteMinMax(CreatureText& text, std::string_view key, std::int32_t min, std::int32_t max) {
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    if (KeyPosition(LineAt(text, i), key) == 0) continue;
    WriteSubkey(text, i, kMax, max);
    WriteSubkey(text, i, kMin, min);
  }
}

}  // namespace quilvex
