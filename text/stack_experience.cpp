#include "text/stack_experience.h"

namespace quilvex {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool CommentAt(std::string_view line, std::size_t i) {
  return line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/';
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
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      // A string runs to the next quote that no backslash escapes, or to the line's end.
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\') ++i;
      }
    } else if (CommentAt(line, i)) {
      return state_;
    } else if (c == '[' || c == '{') {
      ++depth_;
    } else if ((c == ']' || c == '}') && --depth_ == 0) {
      return state_ = State::kEnded;
    }
  }
  return state_;
}

}  // namespace quilvex
