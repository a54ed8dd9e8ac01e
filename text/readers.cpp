#include "text/readers.h"

#include <string>

#include "text/block_gathering.h"
#include "text/key_match.h"
#include "text/text_ops.h"
#include "text/value_extraction.h"

namespace quilvex {
namespace {

constexpr std::string_view kType = "\"type\"";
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

// Where the readers of a block start: line `first`, before which the key
// counts on no line, with its text when the key is known to count there.
struct FirstKeyLine {
  std::size_t index;
  std::optional<std::string_view> counting;
};

// The key lines from start.index on: calls body(i, line) for each line i on
// which the key counts, until body returns false.
template <typename Body>
void ForKeyLines(const CreatureText& text, std::string_view key, const FirstKeyLine& start,
                 Body body) {
  std::size_t i = start.index;
  if (i < LineCount(text) && start.counting) {
    if (!body(i, *start.counting)) return;
    i = NextLineWith(text, i + 1, key);
  }
  for (; i < LineCount(text); i = NextLineWith(text, i + 1, key)) {
    const std::string_view line = LineAt(text, i);
    if (KeyPosition(line, key) == 0) continue;
    if (!body(i, line)) return;
  }
}

std::int32_t ReadBlockValFrom(const CreatureText& text, std::string_view key,
                              const FirstKeyLine& start);
std::int32_t ReadMinMaxFrom(const CreatureText& text, std::string_view key,
                            const FirstKeyLine& start, std::int32_t& max, std::int32_t& min);

// Key k's first counting line as a walk of text found it: the key need not be
// searched for there.
FirstKeyLine FirstKeyLineOf(const CreatureText& text, const KeyWalk& walk, std::size_t k) {
  const KeyLines& lines = walk.Of(k);
  if (lines.counts == kNoLine) return FirstKeyLine{kNoLine, std::nullopt};
  // The value line's text is at hand, and it is the first counting line when
  // the two are one.
  if (lines.value == lines.counts) return FirstKeyLine{lines.counts, lines.valueText};
  return FirstKeyLine{lines.counts, LineAt(text, lines.counts)};
}

}  // namespace

bool KeyHasColon(std::string_view line, std::string_view key) {
  if (KeyPosition(line, key) == 0) return false;
  const std::string_view rest = Trim(Remainder(line, key));
  return !rest.empty() && rest.front() == ':';
}

std::optional<ValueLine> FindValueLine(const CreatureText& text, std::string_view key) {
  for (std::size_t i = NextLineWith(text, 0, key); i < LineCount(text);
       i = NextLineWith(text, i + 1, key)) {
    const std::string_view line = LineAt(text, i);
    const std::size_t pos = KeyPosition(line, key);
    if (pos == 0) continue;
    const auto value =
        ExtractValue(Remainder(line, key), TrailingBrace::kKeep, LinePlace(text, i, key));
    if (value) return ValueLine{i, pos, *value};
  }
  return std::nullopt;
}

std::int32_t ReadKeyValue(const CreatureText& text, std::string_view key) {
  const auto found = FindValueLine(text, key);
  return found ? found->value : -1;
}

bool HasKey(const CreatureText& text, std::string_view key) {
  for (std::size_t i = NextLineWith(text, 0, key); i < LineCount(text);
       i = NextLineWith(text, i + 1, key)) {
    const std::string_view line = LineAt(text, i);
    const std::size_t a = KeyPosition(line, key);
    if (a != 0 && a > Pos(kType, line)) return true;
  }
  return false;
}

bool HasKeyLine(const CreatureText& text, std::string_view key) {
  for (std::size_t i = NextLineWith(text, 0, key); i < LineCount(text);
       i = NextLineWith(text, i + 1, key)) {
    if (KeyPosition(LineAt(text, i), key) != 0) return true;
  }
  return false;
}

std::int32_t ReadBlockVal(const CreatureText& text, std::string_view key) {
  return ReadBlockValFrom(text, key, FirstKeyLine{NextLineWith(text, 0, key), std::nullopt});
}

std::int32_t ReadMinMax(const CreatureText& text, std::string_view key, std::int32_t& max,
                        std::int32_t& min) {
  return ReadMinMaxFrom(text, key, FirstKeyLine{NextLineWith(text, 0, key), std::nullopt}, max,
                        min);
}

namespace {

// The readers of a block from the first key line on.
std::int32_t ReadBlockValFrom(const CreatureText& text, std::string_view key,
                              const FirstKeyLine& start) {
  BlockGatherer blocks(text);
  BlockGatherer::Finder val(kVal);
  BlockGatherer::Finder backslash("\\");
  LastRead last;
  std::int32_t result = -1;
  ForKeyLines(text, key, start, [&](std::size_t i, std::string_view line) {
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

std::int32_t ReadMinMaxFrom(const CreatureText& text, std::string_view key,
                            const FirstKeyLine& start, std::int32_t& max, std::int32_t& min) {
  std::int32_t workMax = -1;
  std::int32_t workMin = -1;
  BlockGatherer blocks(text);
  BlockGatherer::Finder maxFinder(kMax);
  BlockGatherer::Finder minFinder(kMin);
  BlockGatherer::Finder backslash("\\");
  LastRead lastMax;
  LastRead lastMin;
  ForKeyLines(text, key, start, [&](std::size_t i, std::string_view line) {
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

}  // namespace

std::optional<ValueLine> FindValueLine(const CreatureText& text, const KeyWalk& walk,
                                       std::size_t k) {
  const std::string_view key = walk.keys->key(k);
  if (!IsCurrent(walk, text)) return FindValueLine(text, key);
  const KeyLines& lines = walk.Of(k);
  if (lines.value == kNoLine) return std::nullopt;
  // The walk stopped where the text after the key begins with a colon or is
  // blank, so the extraction gives a value or raises.
  // The remainder after the key's first occurrence, which the walk found.
  const auto value = ExtractValue(lines.valueText.substr(lines.valuePos - 1 + key.size()),
                                  TrailingBrace::kKeep, LinePlace(text, lines.value, key));
  if (!value) return FindValueLine(text, key);
  return ValueLine{lines.value, lines.valuePos, *value};
}

std::int32_t ReadKeyValue(const CreatureText& text, const KeyWalk& walk, std::size_t k) {
  const auto found = FindValueLine(text, walk, k);
  return found ? found->value : -1;
}

bool HasKey(const CreatureText& text, const KeyWalk& walk, std::size_t k) {
  if (!IsCurrent(walk, text)) return HasKey(text, walk.keys->key(k));
  return walk.Of(k).present != kNoLine;
}

bool HasKeyLine(const CreatureText& text, const KeyWalk& walk, std::size_t k) {
  if (!IsCurrent(walk, text)) return HasKeyLine(text, walk.keys->key(k));
  return walk.Of(k).counts != kNoLine;
}

std::int32_t ReadBlockVal(const CreatureText& text, const KeyWalk& walk, std::size_t k) {
  const std::string_view key = walk.keys->key(k);
  if (!IsCurrent(walk, text)) return ReadBlockVal(text, key);
  return ReadBlockValFrom(text, key, FirstKeyLineOf(text, walk, k));
}

std::int32_t ReadMinMax(const CreatureText& text, const KeyWalk& walk, std::size_t k,
                        std::int32_t& max, std::int32_t& min) {
  const std::string_view key = walk.keys->key(k);
  if (!IsCurrent(walk, text)) return ReadMinMax(text, key, max, min);
  return ReadMinMaxFrom(text, key, FirstKeyLineOf(text, walk, k), max, min);
}

}  // namespace quilvex
