#include "text/stack_experience.h"

#include <bit>

#include "text/byte_blocks.h"

namespace quilvex {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool CommentAt(std::string_view line, std::size_t i) {
  return line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/';
}

// The first byte from i on that is one of the set's, a block of bytes a step:
// stack-experience lists are long, and most of their bytes are none of these.
template <char... Set>
std::size_t NextOf(std::string_view line, std::size_t i) {
  if constexpr (std::endian::native != std::endian::little) {
    // The blocks' marks follow the bytes' order on little-endian machines only.
    for (; i < line.size(); ++i) {
      if (((line[i] == Set) || ...)) return i;
    }
    return npos;
  }
  for (; i < line.size(); i += kBlockBytes) {
    const ByteBlock block = LoadBlock(line.data() + i, line.size() - i);  // zeros past the end
    const BlockMask marks = (MaskEqual(block, Set) | ...);
    if (marks != 0) return i + FirstBit(marks);
  }
  return npos;
}

// Where the string whose text starts at i ends: its closing quote, or npos
// when it runs to the end of the line.
std::size_t StringEnd(std::string_view line, std::size_t i) {
  for (i = NextOf<'"', '\\'>(line, i); i != npos; i = NextOf<'"', '\\'>(line, i + 2)) {
    if (line[i] == '"') return i;
  }
  return npos;
}

}  // namespace

StackBlockScan::State StackBlockScan::Take(std::string_view line) {
  if (state_ != State::kOpen) return state_;
  std::size_t i = 0;
  if (depth_ == 0) {
    // Before the opening bracket.
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size() || CommentAt(line, i)) return state_;
    if (line[i] != '[' && line[i] != '{') return state_ = State::kNoBlock;
    depth_ = 1;
    ++i;
  }
  for (i = NextOf<'"', '/', '[', ']', '{', '}'>(line, i); i != npos;
       i = NextOf<'"', '/', '[', ']', '{', '}'>(line, i + 1)) {
    const char c = line[i];
    if (c == '"') {
      i = StringEnd(line, i + 1);
      if (i == npos) return state_;
    } else if (c == '/') {
      if (CommentAt(line, i)) return state_;
    } else if (c == '[' || c == '{') {
      ++depth_;
    } else if (--depth_ == 0) {
      return state_ = State::kEnded;
    }
  }
  return state_;
}

}  // namespace quilvex
