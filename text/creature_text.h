// One creature file held as its lines. The text keeps the file's bytes in one
// buffer and finds a line's bytes there when asked for them, so that a file of
// millions of short lines costs little more than its size; lines that a writer
// replaced are kept apart. Each line keeps the break that ended it in the file
// (CR LF, LF, a lone CR, or none for a last line without one), so a text that no
// writer touched joins back into exactly the bytes it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_blocks.h"

namespace quilvex {

// Where one line of the buffer lies: its text is [start, end), its break [end, next).
struct LineSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

struct CreatureText {
  std::string bytes;  // the text as it was loaded
  // The lines are counted when first asked for (CountLines), and a walk of the
  // keys counts them on its way: a run then passes over the bytes once.
  mutable bool counted = false;
  mutable std::size_t lineCount = 0;
  // Where every kMarkEvery-th line starts, so that any line is found after a
  // short walk. 32-bit, and reserved whole at once: 32 MB of empty lines need
  // two million of them, which would otherwise take half the text's size again
  // and more while the vector grows.
  mutable std::vector<std::uint32_t> marks;
  std::map<std::size_t, std::string> replaced;  // rewritten lines, by index, without break
  // Counts the rewrites, so that what was learned of the lines can tell it is
  // out of date.
  std::size_t revision = 0;
  // Whether the text holds a CR at all: without one, only LF ends a line.
  bool hasCr = false;
  // The line looked up last: readers walk the lines in order, and the next one
  // starts where that one's break ends.
  mutable std::size_t cursorIndex = static_cast<std::size_t>(-1);
  mutable LineSpan cursor;
};

inline constexpr std::size_t kMarkEvery = 16;
// The largest text the marks can index; files are read only up to 32 MB.
inline constexpr std::size_t kMaxTextBytes = 0xFFFFFFFFu;

// Holds bytes as lines split at CR LF, LF and lone CR; raises std::length_error
// for more than kMaxTextBytes.
CreatureText ParseCreatureText(std::string bytes);

inline CreatureText ParseCreatureText(std::string_view bytes) {
  return ParseCreatureText(std::string(bytes));
}
inline CreatureText ParseCreatureText(const char* bytes) {
  return ParseCreatureText(std::string(bytes));
}

// Counts the lines of text and marks them, unless that was done.
void CountLines(const CreatureText& text);

// Counts the lines of a text in which only LF ends one (no CR), from its LFs
// met in order a block at a time: line k starts after the k-th LF, and every
// kMarkEvery-th start is kept. For CountLines, and for a walk over the bytes
// that meets every LF anyway.
class LfLineCounter {
 public:
  explicit LfLineCounter(const CreatureText& text);

  // The LFs of the block at pos, n of them.
  void Take(std::size_t pos, BlockMask lfs, std::size_t n) {
    if (breaks_ % kMarkEvery + n < kMarkEvery) {
      breaks_ += n;
      return;
    }
    for (; lfs != 0; lfs &= lfs - 1) TakeOne(pos + FirstBit(lfs));
  }

  // The LF at `at`, for a walk that meets its LFs one by one.
  void TakeOne(std::size_t at) {
    if (++breaks_ % kMarkEvery == 0 && at + 1 < text_.bytes.size()) {
      text_.marks.push_back(static_cast<std::uint32_t>(at + 1));
    }
  }

  // After the last block: the text's lines are counted.
  void Finish();

 private:
  const CreatureText& text_;
  std::size_t breaks_ = 0;
};

// Returns the bytes of the text: every line followed by its own break.
std::string JoinCreatureText(const CreatureText& text);

// Whether a writer changed any line of the text.
bool TextChanged(const CreatureText& text);

// Returns the first line from `from` on whose text may hold needle, or LineCount
// when there is none: every line that holds it is found, a line that does not
// may be too, so callers still test each line they get. It searches the whole
// buffer at once, which spares a reader the walk through millions of lines that
// cannot hold its key.
std::size_t NextLineWith(const CreatureText& text, std::size_t from, std::string_view needle);

// Finds line i of the buffer from the nearest mark, or from the cursor when it
// stands a little before line i.
LineSpan SeekLine(const CreatureText& text, std::size_t i);

// Returns the position of the first CR or LF in [from, limit), or limit.
std::size_t FindBreakFar(const char* data, std::size_t from, std::size_t limit);
inline std::size_t FindBreak(const char* data, std::size_t from, std::size_t limit) {
  // An empty line is common in large files: one byte by hand spares the call.
  if (from == limit || data[from] == '\n' || data[from] == '\r') return from;
  return FindBreakFar(data, from + 1, limit);
}

// FindBreak within the text's own bytes: a text without a CR needs only one search.
std::size_t FindLfFar(const char* data, std::size_t from, std::size_t limit);
inline std::size_t FindBreak(const CreatureText& text, std::size_t from, std::size_t limit) {
  const char* const data = text.bytes.data();
  if (text.hasCr) return FindBreak(data, from, limit);
  if (from == limit || data[from] == '\n') return from;
  return FindLfFar(data, from + 1, limit);
}

// Whether view lies in the text's buffer (a line as loaded, not a rewritten one).
inline bool InBuffer(const CreatureText& text, std::string_view view) {
  const auto at = reinterpret_cast<std::uintptr_t>(view.data());
  const auto begin = reinterpret_cast<std::uintptr_t>(text.bytes.data());
  return at >= begin && at + view.size() <= begin + text.bytes.size();
}

// Where the line after the one whose text ends at `end` starts: after its
// break (CR LF, LF or a lone CR), or at the end of the bytes.
inline std::size_t AfterBreak(std::string_view bytes, std::size_t end) {
  if (end >= bytes.size()) return end;
  return end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
}

// Returns where line i (below LineCount) lies in the buffer as loaded.
inline LineSpan SpanAt(const CreatureText& text, std::size_t i) {
  if (i == text.cursorIndex) return text.cursor;
  if (i != text.cursorIndex + 1 || text.cursorIndex == static_cast<std::size_t>(-1)) {
    return SeekLine(text, i);
  }
  const std::size_t size = text.bytes.size();
  LineSpan span;
  span.start = text.cursor.next;
  span.end = FindBreak(text, span.start, size);
  span.next = AfterBreak(text.bytes, span.end);
  text.cursorIndex = i;
  text.cursor = span;
  return span;
}

inline std::size_t LineCount(const CreatureText& text) {
  if (!text.counted) CountLines(text);
  return text.lineCount;
}

// Returns the text of line i, without its break; valid until line i is replaced.
inline std::string_view LineAt(const CreatureText& text, std::size_t i) {
  if (!text.replaced.empty() && i >= text.replaced.begin()->first &&
      i <= text.replaced.rbegin()->first) {
    const auto found = text.replaced.find(i);
    if (found != text.replaced.end()) return found->second;
  }
  const LineSpan span = SpanAt(text, i);
  return std::string_view(text.bytes).substr(span.start, span.end - span.start);
}

// Returns the break that ends line i: "\r\n", "\n", "\r" or "".
inline std::string_view LineBreak(const CreatureText& text, std::size_t i) {
  const LineSpan span = SpanAt(text, i);
  return std::string_view(text.bytes).substr(span.end, span.next - span.end);
}

// Sets the text of line i; its break and all other lines stay as they were.
// Returns the new text, valid until line i is replaced again.
inline std::string_view ReplaceLine(CreatureText& text, std::size_t i, std::string line) {
  ++text.revision;
  return text.replaced.insert_or_assign(i, std::move(line)).first->second;
}

}  // namespace quilvex
