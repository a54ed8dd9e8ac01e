#include "text/stack_experience.h"

#include <bit>

#include "text/byte_blocks.h"

namespace quilvex {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool SlashesAt(std::string_view bytes, std::size_t i) {
  return bytes[i] == '/' && i + 1 < bytes.size() && bytes[i + 1] == '/';
}

// Where the marks of the sixteen bytes at `at` stand, as bits (zeros past the
// end): the bytes that can change the count, a string, a comment or the line.
// Stack-experience lists are long, and most of their bytes are none of these.
BlockMask MarksAt(std::string_view bytes, std::size_t at) {
  if constexpr (std::endian::native != std::endian::little) {
    // The blocks' marks follow the bytes' order on little-endian machines only.
    BlockMask marks = 0;
    for (std::size_t b = 0; b < kBlockBytes && at + b < bytes.size(); ++b) {
      const char c = bytes[at + b];
      if (c == '"' || c == '\\' || c == '/' || c == '[' || c == ']' || c == '{' || c == '}' ||
          c == '\n') {
        marks |= BlockMask{1} << b;
      }
    }
    return marks;
  }
  const ByteBlock block = LoadBlock(bytes.data() + at, bytes.size() - at);
  return MaskEqual(block, '"') | MaskEqual(block, '\\') | MaskEqual(block, '/') |
         MaskEqual(block, '[') | MaskEqual(block, ']') | MaskEqual(block, '{') |
         MaskEqual(block, '}') | MaskEqual(block, '\n');
}

}  // namespace

StackBlockScan::State StackBlockScan::Take(std::string_view bytes) {
  if (state_ != State::kOpen) return state_;
  std::size_t i = 0;
  // Before the opening bracket: blanks, line breaks and comments.
  while (depth_ == 0) {
    if (i == bytes.size()) return state_;
    const char c = bytes[i];
    if (c == '\n') {
      ++breaks_;
      ++i;
    } else if (IsBlank(c)) {
      ++i;
    } else if (SlashesAt(bytes, i)) {
      const std::size_t lf = bytes.find('\n', i);
      i = lf == std::string_view::npos ? bytes.size() : lf;
    } else if (c == '[' || c == '{') {
      depth_ = 1;
      ++i;
    } else {
      return state_ = State::kNoBlock;
    }
  }
  // The marks in order, sixteen bytes at a time; `next` is the first byte
  // still to be looked at (the one after an escaped one, for instance).
  bool inString = false;
  bool inComment = false;
  std::size_t next = i;
  for (std::size_t at = i; at < bytes.size(); at += kBlockBytes) {
    for (BlockMask marks = MarksAt(bytes, at); marks != 0; marks &= marks - 1) {
      const std::size_t pos = at + FirstBit(marks);
      if (pos < next) continue;
      const char c = bytes[pos];
      next = pos + 1;
      if (c == '\n') {
        // Strings and comments end with their line.
        ++breaks_;
        inString = false;
        inComment = false;
      } else if (inComment) {
      } else if (inString) {
        // A string runs to the next quote that no backslash escapes.
        if (c == '\\' && pos + 1 < bytes.size() && bytes[pos + 1] != '\n') next = pos + 2;
        if (c == '"') inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '/') {
        inComment = SlashesAt(bytes, pos);
      } else if (c == '[' || c == '{') {
        ++depth_;
      } else if ((c == ']' || c == '}') && --depth_ == 0) {
        return state_ = State::kEnded;
      }
    }
  }
  return state_;
}

}  // namespace quilvex
