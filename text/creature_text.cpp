#include "text/creature_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "text/byte_blocks.h"
#include "text/byte_search.h"

namespace quilvex {
namespace {

// The position after the break that ends the line starting at `at`.
std::size_t NextLine(const CreatureText& text, std::size_t at) {
  const std::string& bytes = text.bytes;
  const std::size_t size = bytes.size();
  return AfterBreak(bytes, FindBreak(text, at, size));
}

// The line that starts at `start`.
LineSpan SpanFrom(const CreatureText& text, std::size_t start) {
  const std::string& bytes = text.bytes;
  const std::size_t next = NextLine(text, start);
  std::size_t end = next;
  if (end > start && bytes[end - 1] == '\n') --end;
  if (end > start && bytes[end - 1] == '\r') --end;
  return LineSpan{start, end, next};
}

}  // namespace

std::size_t FindLfFar(const char* data, std::size_t from, std::size_t limit) {
  const void* lf = from < limit ? std::memchr(data + from, '\n', limit - from) : nullptr;
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : limit;
}

std::size_t FindBreakFar(const char* data, std::size_t from, std::size_t limit) {
  const void* lf = std::memchr(data + from, '\n', limit - from);
  const std::size_t lfAt =
      lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : limit;
  const void* cr = std::memchr(data + from, '\r', lfAt - from);
  return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : lfAt;
}

CreatureText ParseCreatureText(std::string bytes) {
  if (bytes.size() > kMaxTextBytes) throw std::length_error("a text too large to be held as lines");
  CreatureText text;
  text.bytes = std::move(bytes);
  text.hasCr = std::memchr(text.bytes.data(), '\r', text.bytes.size()) != nullptr;
  return text;
}

LfLineCounter::LfLineCounter(const CreatureText& text) : text_(text) {
  // A line takes at least one byte. The pages the marks do not fill are never
  // touched, so a file of long lines does not pay for the room.
  // A count cut short (by a walk that raised) left marks that are not the whole story.
  text.marks.clear();
  text.marks.reserve(text.bytes.size() / kMarkEvery + 1);
  if (!text.bytes.empty()) text.marks.push_back(0);
}

void LfLineCounter::Finish() {
  const std::string& bytes = text_.bytes;
  text_.lineCount = breaks_ + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
  text_.counted = true;
}

void CountLines(const CreatureText& text) {
  if (text.counted) return;
  const char* const data = text.bytes.data();
  const std::size_t size = text.bytes.size();
  if (!text.hasCr && std::endian::native == std::endian::little) {
    LfLineCounter counter(text);
    for (std::size_t pos = 0; pos < size; pos += kBlockBytes) {
      const BlockMask lfs = MaskEqual(LoadBlock(data + pos, size - pos), '\n');
      counter.Take(pos, lfs, CountBits(lfs));
    }
    counter.Finish();
    return;
  }
  text.marks.clear();
  text.marks.reserve(size / kMarkEvery + 1);
  std::size_t start = 0;
  std::size_t count = 0;
  while (start < size) {
    if (count % kMarkEvery == 0) text.marks.push_back(static_cast<std::uint32_t>(start));
    ++count;
    start = NextLine(text, start);
  }
  text.lineCount = count;
  text.counted = true;
}

LineSpan SeekLine(const CreatureText& text, std::size_t i) {
  CountLines(text);
  // Walk from the cursor when it stands a little before line i, else from a mark.
  std::size_t index = i - i % kMarkEvery;
  std::size_t start = text.marks[i / kMarkEvery];
  if (text.cursorIndex != static_cast<std::size_t>(-1) && text.cursorIndex < i &&
      text.cursorIndex > index) {
    index = text.cursorIndex + 1;
    start = text.cursor.next;
  }
  for (; index < i; ++index) start = NextLine(text, start);
  text.cursorIndex = i;
  text.cursor = SpanFrom(text, start);
  return text.cursor;
}

std::size_t NextLineWith(const CreatureText& text, std::size_t from, std::string_view needle) {
  const std::size_t count = LineCount(text);
  if (from >= count || needle.empty()) return from < count ? from : count;
  // A rewritten line counts with its new text only.
  std::size_t inReplaced = count;
  for (auto it = text.replaced.lower_bound(from); it != text.replaced.end(); ++it) {
    if (it->second.find(needle) != std::string::npos) {
      inReplaced = it->first;
      break;
    }
  }
  const std::string& bytes = text.bytes;
  const std::size_t size = bytes.size();
  std::size_t index = from;
  const LineSpan first = SpanAt(text, from);
  // Where keys stand densely the line asked for holds the needle itself.
  if (inReplaced != from && !text.replaced.contains(from) &&
      std::string_view(bytes).substr(first.start, first.end - first.start).find(needle) !=
          std::string_view::npos) {
    return from;
  }
  std::size_t lineStart = first.start;
  std::size_t searchFrom = lineStart;
  while (index < inReplaced) {
    // memmem skips ahead by the needle's bytes, where find stops at each quote.
    const char* found = FindBytes(bytes.data() + searchFrom, size - searchFrom, needle);
    if (found == nullptr) break;
    const auto at = static_cast<std::size_t>(found - bytes.data());
    // Start from the last marked line at or before the match: a mark is a line's
    // start, so every break before it is whole.
    const auto mark = std::upper_bound(text.marks.begin(), text.marks.end(), at) - 1;
    if (*mark > lineStart) {
      index = static_cast<std::size_t>(mark - text.marks.begin()) * kMarkEvery;
      lineStart = *mark;
    }
    // Count the line breaks up to the match to learn its line. A CR LF counts
    // once it is whole before the match.
    for (std::size_t k = FindBreak(text, lineStart, at); k < at;
         k = FindBreak(text, lineStart, at)) {
      const bool crlf = bytes[k] == '\r' && k + 1 < size && bytes[k + 1] == '\n';
      if (crlf && k + 1 >= at) break;
      ++index;
      lineStart = k + (crlf ? 2 : 1);
    }
    if (index >= inReplaced || index >= count) break;
    text.cursorIndex = index;
    text.cursor = SpanFrom(text, lineStart);
    if (!text.replaced.contains(index)) return index;
    searchFrom = lineStart = text.cursor.next;
    ++index;
  }
  return inReplaced;
}

std::string JoinCreatureText(const CreatureText& text) {
  if (text.replaced.empty()) return text.bytes;
  std::size_t size = text.bytes.size();
  for (const auto& [index, line] : text.replaced) {
    const LineSpan span = SpanAt(text, index);
    size = size - (span.end - span.start) + line.size();
  }
  std::string joined;
  joined.reserve(size);
  std::size_t from = 0;
  for (const auto& [index, line] : text.replaced) {
    const LineSpan span = SpanAt(text, index);
    joined.append(text.bytes, from, span.start - from);
    joined += line;
    from = span.end;
  }
  joined.append(text.bytes, from, std::string::npos);
  return joined;
}

bool TextChanged(const CreatureText& text) {
  const auto differs = [&text](std::size_t index, std::string_view line) {
    const LineSpan span = SpanAt(text, index);
    return std::string_view(text.bytes).substr(span.start, span.end - span.start) != line;
  };
  // The line looked up last is found at once, and a writer looks last at the
  // line it rewrote: it is asked first, the others only when it is as it was.
  const std::size_t last = text.cursorIndex;
  const auto found = text.replaced.find(last);
  if (found != text.replaced.end() && differs(last, found->second)) return true;
  for (const auto& [index, line] : text.replaced) {
    if (index != last && differs(index, line)) return true;
  }
  return false;
}

}  // namespace quilvex
