// When a key counts on a line. VCMI's JSON allows // comments and modders comment
// out abilities and figures, so a key behind "//" never counts; a key behind a
// backslash never counts either.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/creature_text.h"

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

// Calls body(i, line) for every line i from `from` on where key counts, in
// order, until body returns false. The one way through a key's lines: a walk
// finds the first, and readers and writers that go past it go on here.
template <typename Body>
void ForEachKeyLine(const CreatureText& text, std::string_view key, std::size_t from, Body body) {
  for (std::size_t i = NextLineWith(text, from, key); i < LineCount(text);
       i = NextLineWith(text, i + 1, key)) {
    const std::string_view line = LineAt(text, i);
    if (KeyPosition(line, key) != 0 && !body(i, line)) return;
  }
}

}  // namespace quilvex
