// When a key counts on a line. VCMI's JSON allows // comments and modders comment
// out abilities and figures, so a key behind "//" never counts; a key behind a
// backslash never counts either.
#pragma once

#include <cstddef>
#include <optional>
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

// A line of a text as loaded: its index and where it lies in the buffer.
struct PlainLine {
  std::size_t index;
  std::size_t start;
  std::size_t end;  // its LF, or the end of the bytes
};

// In a text whose lines are as loaded and end in LFs alone: the first line
// that holds key (at least two bytes) among those from line `index` on, which
// starts at `start`; nothing when none does.
std::optional<PlainLine> NextPlainLineWith(const CreatureText& text, std::size_t index,
                                           std::size_t start, std::string_view key);

// Calls body(i, line) for every line i from `from` on where key counts, in
// order, until body returns false. The one way through a key's lines: a walk
// finds the first, and readers and writers that go past it go on here.
template <typename Body>
void ForEachKeyLine(const CreatureText& text, std::string_view key, std::size_t from, Body body) {
  // As loaded, with LFs alone, the lines are found in one pass over the bytes,
  // until body rewrites a line.
  if (!text.hasCr && text.replaced.empty() && key.size() >= 2 && from < LineCount(text)) {
    const std::size_t revision = text.revision;
    std::size_t start = SpanAt(text, from).start;
    while (true) {
      const std::optional<PlainLine> found = NextPlainLineWith(text, from, start, key);
      if (!found) return;
      const std::string_view line(text.bytes.data() + found->start, found->end - found->start);
      if (KeyPosition(line, key) != 0 && !body(found->index, line)) return;
      from = found->index + 1;
      start = found->end + 1;
      if (from >= LineCount(text)) return;
      if (text.revision != revision) break;
    }
  }
  for (std::size_t i = NextLineWith(text, from, key); i < LineCount(text);
       i = NextLineWith(text, i + 1, key)) {
    const std::string_view line = LineAt(text, i);
    if (KeyPosition(line, key) != 0 && !body(i, line)) return;
  }
}

}  // namespace quilvex
