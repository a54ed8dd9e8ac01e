#include "text/json_scan.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "text/byte_blocks.h"

namespace quilvex {
namespace {

bool IsJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Skips blanks and comments from at, as the JSON reader does; false where a
// comment never ends, holds a NUL (at which the reader stops) or a '/' opens
// none.
bool SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size()) {
    if (IsJsonBlank(text[at])) {
      ++at;
      continue;
    }
    if (text[at] != '/') return true;
    const std::string_view close = text.substr(at, 2) == "//"   ? "\n"
                                   : text.substr(at, 2) == "/*" ? "*/"
                                                                : "";
    if (close.empty()) return false;
    std::size_t end = text.find(close, at + 2);
    if (end == std::string_view::npos) {
      if (close == "*/") return false;
      end = text.size();
    }
    if (text.substr(at, end - at).find('\0') != std::string_view::npos) return false;
    at = std::min(end + close.size(), text.size());
  }
  return true;
}

// Moves at, the byte after a string's opening quote, past its closing one.
bool SkipString(std::string_view text, std::size_t& at) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  while (at < n) {
    const ByteBlock bytes = LoadBlock(p + at, n - at);
    const BlockMask marks = MaskEqual(bytes, '"') | MaskEqual(bytes, '\\');
    if (marks == 0) {
      at += kBlockBytes;
      continue;
    }
    at += FirstBit(marks);
    if (p[at] == '"') {
      ++at;
      return true;
    }
    at += 2;  // the backslash and the byte it escapes
  }
  return false;
}

// Moves at, on the bracket that opens a value, past the bracket that closes
// it, any bracket closing any; false where the text ends first or holds a
// byte the JSON reader would stop at. Sixteen bytes a step: a string that
// closes in the block it opens in is passed over there.
bool SkipNested(std::string_view text, std::size_t& at) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  std::size_t depth = 0;
  std::size_t block = at;
  while (block < n) {
    const std::size_t left = n - block;
    const ByteBlock bytes = LoadBlock(p + block, left);
    const BlockMask quotes = MaskEqual(bytes, '"');
    const BlockMask escapes = MaskEqual(bytes, '\\');
    BlockMask stops = quotes | MaskEqual(bytes, '{') | MaskEqual(bytes, '}') |
                      MaskEqual(bytes, '[') | MaskEqual(bytes, ']') | MaskEqual(bytes, '/') |
                      MaskEqual(bytes, '\0');
    // The zeros that fill a short block are no NULs of the text.
    if (left < kBlockBytes) stops &= (BlockMask{1} << left) - 1;
    std::size_t next = block + kBlockBytes;
    while (stops != 0) {
      const std::size_t i = FirstBit(stops);
      const char c = p[block + i];
      if (c == '"') {
        const BlockMask after = ~((BlockMask{2} << i) - 1);
        const BlockMask closing = quotes & after;
        const BlockMask escape = escapes & after;
        if (closing != 0 && (escape == 0 || FirstBit(closing) < FirstBit(escape))) {
          stops &= ~((BlockMask{2} << FirstBit(closing)) - 1);
          continue;
        }
        next = block + i + 1;
        if (!SkipString(text, next)) return false;
        break;
      }
      if (c == '/') {
        next = block + i;
        if (!SkipBlanks(text, next)) return false;
        break;
      }
      if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) {
          at = block + i + 1;
          return true;
        }
      } else {
        return false;  // a NUL
      }
      stops &= stops - 1;
    }
    block = next;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> OneMemberKey(std::string_view text) {
  std::size_t at = 0;
  if (!SkipBlanks(text, at) || at == text.size() || text[at] != '{') return std::nullopt;
  ++at;
  if (!SkipBlanks(text, at) || at == text.size() || text[at] != '"') return std::nullopt;
  const std::size_t keyStart = ++at;
  while (at < text.size() && text[at] != '"') {
    if (text[at] == '\\' || static_cast<unsigned char>(text[at]) < 0x20) return std::nullopt;
    ++at;
  }
  if (at == text.size()) return std::nullopt;
  const std::string_view key = text.substr(keyStart, at - keyStart);
  ++at;
  if (!SkipBlanks(text, at) || at == text.size() || text[at] != ':') return std::nullopt;
  ++at;
  if (!SkipBlanks(text, at) || at == text.size() || text[at] != '{') return std::nullopt;
  if (!SkipNested(text, at) || !SkipBlanks(text, at)) return std::nullopt;
  if (at < text.size() && text[at] == ',') {
    ++at;
    if (!SkipBlanks(text, at)) return std::nullopt;
  }
  // What follows the top object does not change what was read of it.
  if (at == text.size() || text[at] != '}') return std::nullopt;
  return key;
}

bool MayHoldKey(std::string_view bytes, std::string_view name) {
  const char* const p = bytes.data();
  const std::size_t n = bytes.size();
  for (std::size_t at = 0; at < n; at += kBlockBytes) {
    const std::size_t left = n - at;
    const ByteBlock first = LoadBlock(p + at, left);
    const ByteBlock second = LoadBlock(p + at + 1, left - 1);
    BlockMask mask = (MaskEqual(first, name[0]) & MaskEqual(second, name[1])) |
                     (MaskEqual(first, '\\') & MaskEqual(second, 'u'));
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t i = at + FirstBit(mask);
      if (p[i] == '\\' || bytes.substr(i, name.size()) == name) return true;
    }
  }
  return false;
}


}  // namespace quilvex
