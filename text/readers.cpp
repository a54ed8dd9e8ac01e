#include "readers.h"

#include <string>

#include "block_gathering.h"
#include "key_match.h"
#include "text_ops.h"
#include "value_extraction.h"

namespace quilvex {
namespace {

constexpr std::string_view kType = "\"type\"";
constexpr std::string_view kVal = "\"val\"";
constexpr std::string_view kMax = "\"max\"";
constexpr std::string_view kMin = "\"min\"";

ErrorPlace LinePlace(const CreatureText& text, std::size_t index, std::string key) {
  return ErrorPlace{index + 1, LineAt(text, index), std::move(key)};
}

ErrorPlace BlockPlace(const CreatureText& text, std::size_t index, std::string_view key,
                      std::string_view inner) {
  return LinePlace(text, index,
                   std::string(inner) + " in the block of " + std::string(key) +
                       " that begins on this line");
}

// Reads an inner key of a gathered block; nothing when the block has none that
// counts or no colon follows it.
std::optional<std::int32_t> ReadInner(const CreatureText& text, std::size_t index,
                                      std::string_view key, const Block& block,
                                      std::string_view inner, PreCut preCut) {
  if (KeyPositionInBlock(block.text, inner) == 0) return std::nullopt;
  return ExtractValue(Remainder(block.text, inner), preCut, BlockPlace(text, index, key, inner));
}

}  // namespace

bool KeyHasColon(std::string_view line, std::string_view key) {
  if (KeyPosition(line, key) == 0) return false;
  const std::string_view rest = Trim(Remainder(line, key));
  return !rest.empty() && rest.front() == ':';
}

std::optional<ValueLine> FindValueLine(const CreatureText& text, std::string_view key) {
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    const std::string& line = LineAt(text, i);
    const std::size_t pos = KeyPosition(line, key);
    if (pos == 0) continue;
    const auto value =
        ExtractValue(Remainder(line, key), PreCut::kNo, LinePlace(text, i, std::string(key)));
    if (value) return ValueLine{i, pos, *value};
  }
  return std::nullopt;
}

std::int32_t ReadKeyValue(const CreatureText& text, std::string_view key) {
  const auto found = FindValueLine(text, key);
  return found ? found->value : -1;
}

bool HasKey(const CreatureText& text, std::string_view key) {
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    const std::string& line = LineAt(text, i);
    const std::size_t a = KeyPosition(line, key);
    if (a != 0 && a > Pos(kType, line)) return true;
  }
  return false;
}

std::int32_t ReadBlockVal(const CreatureText& text, std::string_view key) {
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    if (KeyPosition(LineAt(text, i), key) == 0) continue;
    const auto block = GatherBlock(text, i);
    if (!block) return -1;
    const auto value = ReadInner(text, i, key, *block, kVal, PreCut::kYes);
    if (value && *value != -1) return *value;
  }
  return -1;
}

std::int32_t ReadMinMax(const CreatureText& text, std::string_view key, std::int32_t& max,
                        std::int32_t& min) {
  std::int32_t workMax = -1;
  std::int32_t workMin = -1;
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    if (KeyPosition(LineAt(text, i), key) == 0) continue;
    const auto block = GatherBlock(text, i);
    if (!block) break;
    if (const auto value = ReadInner(text, i, key, *block, kMax, PreCut::kYes)) workMax = *value;
    if (workMax == -1) break;
    if (const auto value = ReadInner(text, i, key, *block, kMin, PreCut::kNo)) {
      workMin = *value;
      break;
    }
  }
  max = workMax;
  min = workMin;
  return (workMax != -1 && workMin != -1) ? 0 : -1;
}

}  // namespace quilvex
