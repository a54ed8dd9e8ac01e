#include "text/writers.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "text/key_match.h"
#include "text/readers.h"
#include "text/text_ops.h"

namespace quilvex {
namespace {

constexpr std::string_view kMax = "\"max\"";
constexpr std::string_view kMin = "\"min\"";

// Whether a subkey search stops on line: the subkey counts there and a colon
// follows it, so the line can take the new value.
bool TakesValue(std::string_view line, std::string_view subkey) {
  const std::size_t pos = KeyPosition(line, subkey);
  return pos != 0 && line.find(':', pos) != std::string_view::npos;
}

// The lines from some index on where a subkey search would stop, kept up to date
// as lines are rewritten, so that each key line finds its subkey line at once
// instead of walking on to the end of the text.
struct SubkeyLines {
  std::string_view subkey;
  std::int32_t value;
  std::set<std::size_t> lines;
  std::size_t lastWritten = kNoLine;  // the line this subkey's splice produced last
};

void Refresh(SubkeyLines& subkey, std::size_t index, std::string_view line) {
  if (TakesValue(line, subkey.subkey)) {
    subkey.lines.insert(index);
  } else {
    subkey.lines.erase(index);
  }
}

// Rewrites the first line from `from` on where the subkey takes a value, and
// tells the walk.
void WriteSubkey(CreatureText& text, KeyWalk& walk, std::size_t from, SubkeyLines& subkey,
                 SubkeyLines& other) {
  const auto next = subkey.lines.lower_bound(from);
  if (next == subkey.lines.end()) return;
  const std::size_t j = *next;
  // Splicing the same value into the line it produced changes nothing.
  if (j == subkey.lastWritten) return;
  const std::string_view line = LineAt(text, j);
  auto spliced = SpliceValue(line, KeyPosition(line, subkey.subkey), subkey.value);
  ReplaceLine(text, j, std::move(*spliced));
  NoteRewrite(walk, text, j);
  subkey.lastWritten = j;
  if (other.lastWritten == j) other.lastWritten = kNoLine;
  Refresh(subkey, j, LineAt(text, j));
  Refresh(other, j, LineAt(text, j));
}

// Leaves the text's cursor on line i, whose text as loaded is line, a view of
// the buffer, as a look-up of the line would have: the walk gave the line
// without one.
void StandOn(const CreatureText& text, std::size_t i, std::string_view line) {
  const std::string& bytes = text.bytes;
  const std::size_t start = static_cast<std::size_t>(line.data() - bytes.data());
  const std::size_t end = start + line.size();
  text.cursorIndex = i;
  text.cursor = LineSpan{start, end, AfterBreak(bytes, end)};
}

}  // namespace

std::optional<std::string> SpliceValue(std::string_view line, std::size_t keyPos,
                                       std::int32_t value) {
  const std::size_t colon = line.find(':', keyPos);  // keyPos is 1-based: search after it
  if (colon == std::string_view::npos) return std::nullopt;
  const std::size_t comma = line.find(',', colon + 1);
  const std::string_view old =
      line.substr(colon + 1, comma == std::string_view::npos ? std::string_view::npos
                                                             : comma - colon - 1);
  // The old value's closing brace, blanks apart, stays after the new one.
  const std::string_view oldEnd = TrimEnd(old);
  const bool brace = !oldEnd.empty() && oldEnd.back() == '}';

  char number[16];
  const std::size_t digits =
      static_cast<std::size_t>(std::to_chars(number, number + sizeof number, value).ptr - number);
  const std::string_view rest =
      comma == std::string_view::npos ? std::string_view() : line.substr(comma);
  // Written into room made whole at once: appended piece by piece, the string
  // would check its room and its end at every piece.
  std::string result(colon + 2 + digits + (brace ? 1 : 0) + rest.size(), ' ');
  char* out = result.data();
  out = std::copy_n(line.data(), colon + 1, out);
  *out++ = ' ';
  out = std::copy_n(number, digits, out);
  if (brace) *out++ = '}';
  std::copy_n(rest.data(), rest.size(), out);
  return result;
}

std::optional<ValueLine> WriteKeyValueLine(CreatureText& text, KeyWalk& walk, std::size_t k,
                                           std::int32_t value) {
  Refresh(walk, text);
  const auto found = FindValueLine(text, walk, k);
  if (!found) return std::nullopt;
  // The walk holds the line it found, which spares looking it up again.
  const KeyLines& lines = walk.Of(k);
  const bool walked = lines.value == found->index;
  const std::string_view line = walked ? lines.valueText : LineAt(text, found->index);
  // The splice keeps the line up to the colon after the key and brings no
  // quote; on a line whose only quotes are the key's, the key then stands as
  // it stood and the walk need not look at the line again. The test is made
  // before the rewrite, while the old text is at hand.
  const std::string_view key = walk.keys->key(k);
  const std::size_t keyEnd = found->keyPos - 1 + key.size();  // past its closing quote
  const bool onlyKey = walked && key.find(':') == std::string_view::npos &&
                       line.find('"') == found->keyPos - 1 &&
                       line.find('"', keyEnd) == std::string_view::npos;
  if (walked && InBuffer(text, line)) StandOn(text, found->index, line);
  if (auto spliced = SpliceValue(line, found->keyPos, value)) {
    const std::string_view written = ReplaceLine(text, found->index, std::move(*spliced));
    if (onlyKey) {
      NoteValueRewrite(walk, text, k, written);
    } else {
      NoteRewrite(walk, text, found->index);
    }
  }
  return found;
}

std::optional<std::int32_t> WriteKeyValue(CreatureText& text, KeyWalk& walk, std::size_t k,
                                          std::int32_t value) {
  const auto found = WriteKeyValueLine(text, walk, k, value);
  return found ? std::optional(found->value) : std::nullopt;
}

void WriteMinMax(CreatureText& text, KeyWalk& walk, std::size_t k, std::int32_t min,
                 std::int32_t max) {
  Refresh(walk, text);
  const std::size_t first = walk.Of(k).counts;
  if (first == kNoLine) return;
  SubkeyLines maxLines{kMax, max, {}, kNoLine};
  SubkeyLines minLines{kMin, min, {}, kNoLine};
  // Searches never start before the first key line; only lines that hold a
  // subkey can take its value.
  for (SubkeyLines* subkey : {&maxLines, &minLines}) {
    ForEachKeyLine(text, subkey->subkey, first, [subkey](std::size_t j, std::string_view line) {
      Refresh(*subkey, j, line);
      return true;
    });
  }
  ForEachKeyLine(text, walk.keys->key(k), first, [&](std::size_t i, std::string_view) {
    WriteSubkey(text, walk, i, maxLines, minLines);
    WriteSubkey(text, walk, i, minLines, maxLines);
    return true;
  });
}

}  // namespace quilvex
