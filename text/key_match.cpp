#include "text/key_match.h"

#include "text/byte_blocks.h"
#include "text/text_ops.h"

namespace quilvex {

std::size_t KeyPosition(std::string_view line, std::string_view key) {
  const std::size_t a = Pos(key, line);
  if (a == 0) return 0;
  // Only a mark that starts at or before the key's first byte hides it: only
  // the bytes up to there are searched.
  const bool hidden = line.substr(0, a).find('\\') != std::string_view::npos ||
                      line.substr(0, a + 1).find("//") != std::string_view::npos;
  return hidden ? 0 : a;
}

std::optional<PlainLine> NextPlainLineWith(const CreatureText& text, std::size_t index,
                                           std::size_t start, std::string_view key) {
  const char* const p = text.bytes.data();
  const std::size_t n = text.bytes.size();
  std::size_t lineStart = start;
  // Sixteen places a step are tested for the key's first two bytes (the
  // two-byte filter of W. Mula's SIMD substring search) and the LFs among
  // them counted, which gives each place its line.
  for (std::size_t at = start; at < n; at += kBlockBytes) {
    const std::size_t left = n - at;
    const ByteBlock first = LoadBlock(p + at, left);
    const ByteBlock second = LoadBlock(p + at + 1, left - 1);
    const BlockMask breaks = MaskEqual(first, '\n');
    BlockMask places = MaskEqual(first, key[0]) & MaskEqual(second, key[1]);
    for (; places != 0; places &= places - 1) {
      const std::size_t bit = FirstBit(places);
      const std::size_t place = at + bit;
      if (std::string_view(p + place, n - place).substr(0, key.size()) != key) continue;
      const BlockMask before = breaks & ((BlockMask{1} << bit) - 1);
      const std::size_t line = index + CountBits(before);
      if (before != 0) lineStart = at + LastBit(before) + 1;
      const char* lf = FindByte(p + place, p + n, '\n');
      return PlainLine{line, lineStart, lf == nullptr ? n : static_cast<std::size_t>(lf - p)};
    }
    if (breaks != 0) {
      index += CountBits(breaks);
      lineStart = at + LastBit(breaks) + 1;
    }
  }
  return std::nullopt;
}

bool IsCommentLine(std::string_view line) { return IsCommentTrimmed(Trim(line)); }

}  // namespace quilvex
