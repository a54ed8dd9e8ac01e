#include "text/readers.h"

#include <string>

#include "text/block_gathering.h"
#include "text/key_match.h"
#include "text/text_ops.h"
#include "text/value_extraction.h"

namespace quilvex {
namespace {

constexpr std::string_view kVal = "\"val\"";
constexpr std::string_view kMax = "\"max\"";
constexpr std::string_view kMin = "\"min\"";

ValuePlace LinePlace(const CreatureText& text, std::size_t index, std::string_view key) {
  return ValuePlace{&text, index, key, {}};
}

ValuePlace BlockPlace(const CreatureText& text, std::size_t index, std::string_view key,
                      std::string_view inner) {
  return ValuePlace{&text, index, inner, key};
}

constexpr std::size_t npos = std::string_view::npos;

// Whether an inner key found at `at` counts in a block whose first backslash
// stands at `slash` (both buffer positions, npos for none).
bool CountsInBlock(std::size_t at, std::size_t slash) {
  return at != npos && (slash == npos || slash > at);
}

// The inner key last read from a block. A later key line of the same block
// sees the same "val" (or "max", "min") with the same text after it, so
// reading it again gives what it gave before.
struct LastRead {
  std::size_t generation = npos;
  std::size_t at = npos;
  bool Same(const BlockGatherer& blocks, std::size_t position) const {
    return generation == blocks.generation() && at == position;
  }
  void Set(const BlockGatherer& blocks, std::size_t position) {
    generation = blocks.generation();
    at = position;
  }
};

// Reads the inner key found at buffer position `at` of the block.
std::optional<std::int32_t> ReadInner(const CreatureText& text, std::size_t index,
                                      std::string_view key, const BlockView& block, std::size_t at,
                                      std::string_view inner, TrailingBrace trailingBrace) {
  return ExtractValue(block.text.substr(at - block.start + inner.size()), trailingBrace,
                      BlockPlace(text, index, key, inner));
}

// The key lines from key k's first counting line on, as the walk found it (the
// key need not be searched for there): calls body(i, line) for each line i on
// which the key counts, until body returns false.
template <typename Body>
void ForKeyLines(const CreatureText& text, const KeyWalk& walk, std::size_t k, Body body) {
  const KeyLines& lines = walk.Of(k);
  if (lines.counts == kNoLine) return;
  // The value line's text is at hand, and it is the first counting line when the two are one.
  const std::string_view first =
      lines.value == lines.counts ? lines.valueText : LineAt(text, lines.counts);
  if (!body(lines.counts, first)) return;
  ForEachKeyLine(text, walk.keys->key(k), lines.counts + 1, body);
}

}  // namespace

bool KeyHasColon(std::string_view line, std::string_view key) {
  if (KeyPosition(line, key) == 0) return false;
  const std::string_view rest = Trim(Remainder(line, key));
  return !rest.empty() && rest.front() == ':';
}

std::int32_t ReadBlockVal(const CreatureText& text, KeyWalk& walk, std::size_t k) {
  Refresh(walk, text);
  const std::string_view key = walk.keys->key(k);
  BlockGatherer blocks(text);
  BlockGatherer::Finder val(kVal);
  BlockGatherer::Finder backslash("\\");
  LastRead last;
  std::int32_t result = -1;
  ForKeyLines(text, walk, k, [&](std::size_t i, std::string_view line) {
    const auto block = blocks.Gather(i, line);
    if (!block) return false;
    const std::size_t at = val.FirstFrom(blocks, block->start);
    if (!CountsInBlock(at, backslash.FirstFrom(blocks, block->start))) return true;
    if (last.Same(blocks, at)) return true;  // gave no value, or -1, before
    last.Set(blocks, at);
    const auto value = ReadInner(text, i, key, *block, at, kVal, TrailingBrace::kDrop);
    if (!value || *value == -1) return true;
    result = *value;
    return false;
  });
  return result;
}

std::int32_t ReadMinMax(const CreatureText& text, KeyWalk& walk, std::size_t k, std::int32_t& max,
                        std::int32_t& min) {
  Refresh(walk, text);
  const std::string_view key = walk.keys->key(k);
  std::int32_t workMax = -1;
  std::int32_t workMin = -1;
  BlockGatherer blocks(text);
  BlockGatherer::Finder maxFinder(kMax);
  BlockGatherer::Finder minFinder(kMin);
  BlockGatherer::Finder backslash("\\");
  LastRead lastMax;
  LastRead lastMin;
  ForKeyLines(text, walk, k, [&](std::size_t i, std::string_view line) {
    const auto block = blocks.Gather(i, line);
    if (!block) return false;
    const std::size_t slash = backslash.FirstFrom(blocks, block->start);
    const std::size_t atMax = maxFinder.FirstFrom(blocks, block->start);
    // Read again, the same "max" would set workMax to what it already holds.
    if (CountsInBlock(atMax, slash) && !lastMax.Same(blocks, atMax)) {
      lastMax.Set(blocks, atMax);
      if (const auto value = ReadInner(text, i, key, *block, atMax, kMax, TrailingBrace::kDrop)) {
        workMax = *value;
      }
    }
    if (workMax == -1) return false;
    const std::size_t atMin = minFinder.FirstFrom(blocks, block->start);
    if (CountsInBlock(atMin, slash) && !lastMin.Same(blocks, atMin)) {
      lastMin.Set(blocks, atMin);
      if (const auto value = ReadInner(text, i, key, *block, atMin, kMin, TrailingBrace::kKeep)) {
        workMin = *value;
        return false;
      }
    }
    return true;
  });
  max = workMax;
  min = workMin;
  return (workMax != -1 && workMin != -1) ? 0 : -1;
}

std::optional<ValueLine> FindValueLine(const CreatureText& text, KeyWalk& walk, std::size_t k) {
  Refresh(walk, text);
  const std::string_view key = walk.keys->key(k);
  const KeyLines& lines = walk.Of(k);
  if (lines.value == kNoLine) return std::nullopt;
  // The walk stopped on the first counting line where the text after the key,
  // trimmed, is empty (which raises) or begins with a colon, so the extraction
  // gives a value or raises there.
  const auto value = ExtractValue(lines.valueText.substr(lines.valuePos - 1 + key.size()),
                                  TrailingBrace::kKeep, LinePlace(text, lines.value, key));
  if (value) return ValueLine{lines.value, lines.valuePos, *value};
  std::optional<ValueLine> found;
  ForEachKeyLine(text, key, lines.value + 1, [&](std::size_t i, std::string_view line) {
    const auto later = ExtractValue(Remainder(line, key), TrailingBrace::kKeep, LinePlace(text, i, key));
    if (later) found = ValueLine{i, KeyPosition(line, key), *later};
    return !later;
  });
  return found;
}

std::int32_t ReadKeyValue(const CreatureText& text, KeyWalk& walk, std::size_t k) {
  const auto found = FindValueLine(text, walk, k);
  return found ? found->value : -1;
}

bool HasKey(const CreatureText& text, KeyWalk& walk, std::size_t k) {
  Refresh(walk, text);
  return walk.Of(k).present != kNoLine;
}

bool HasKeyLine(const CreatureText& text, KeyWalk& walk, std::size_t k) {
  Refresh(walk, text);
  return walk.Of(k).counts != kNoLine;
}

std::vector<std::size_t> ColonLines(const CreatureText& text, KeyWalk& walk, std::size_t k) {
  Refresh(walk, text);
  const std::string_view key = walk.keys->key(k);
  const KeyLines& lines = walk.Of(k);
  std::vector<std::size_t> found;
  if (lines.colon[0] == kNoLine) return found;
  found.push_back(lines.colon[0]);
  ForEachKeyLine(text, key, lines.colon[0] + 1, [&](std::size_t i, std::string_view line) {
    if (KeyHasColon(line, key)) found.push_back(i);
    return true;
  });
  return found;
}

}  // namespace quilvex
