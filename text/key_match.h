// When a key counts on a line. VCMI's JSON allows // comments and modders comment
// out abilities and figures, so a key behind "//" never counts; a key behind a
// backslash never counts either.
#pragma once

#include <cstddef>
#include <string_view>

namespace quilvex {

// Returns the position of key's first occurrence in line when it counts there
// (no backslash and no "//" before it), else 0.
std::size_t KeyPosition(std::string_view line, std::string_view key);

// Returns whether the first non-blank bytes of line are "//".
bool IsCommentLine(std::string_view line);

// The same for a line that is already trimmed.
inline bool IsCommentTrimmed(std::string_view trimmed) {
  return trimmed.size() >= 2 && trimmed[0] == '/' && trimmed[1] == '/';
}

}  // namespace quilvex
