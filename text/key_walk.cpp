#include "text/key_walk.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>

#include "text/byte_blocks.h"
#include "text/byte_search.h"
#include "text/stack_experience.h"

namespace quilvex {
namespace {

constexpr std::string_view kTypeName = "type";

// The first and the last bytes of a name as two numbers, read with loads of a
// fixed size (a load of a varying size is a call): the two overlap for names
// shorter than sixteen bytes, and for names of sixteen bytes or fewer they
// tell the whole name.
struct NameEnds {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};

std::uint32_t Load4(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

NameEnds EndsOf(const char* name, std::size_t length) {
  if (length >= 8) return NameEnds{LoadWord(name, 8), LoadWord(name + length - 8, 8)};
  if (length >= 4) return NameEnds{Load4(name), Load4(name + length - 4)};
  if (length == 0) return NameEnds{};
  const auto byte = [](char c) { return static_cast<std::uint64_t>(static_cast<unsigned char>(c)); };
  return NameEnds{byte(name[0]) | byte(name[length / 2]) << 8, byte(name[length - 1])};
}

// A hash of a name from its length and its ends: names that differ elsewhere
// only share a slot.
std::uint64_t Hash(const NameEnds& ends, std::size_t length) {
  std::uint64_t h = (length + 1) * 0x9E3779B97F4A7C15ull;
  h ^= ends.first * 0xC2B2AE3D27D4EB4Full;
  h = (h ^ (h >> 31)) + ends.last * 0x165667B19E3779F9ull;
  return h ^ (h >> 29);
}

// Whether two names of the same length are the same.
bool SameName(const char* a, const NameEnds& aEnds, std::string_view b) {
  if (b.size() > 16) return std::memcmp(a, b.data(), b.size()) == 0;
  const NameEnds bEnds = EndsOf(b.data(), b.size());
  return aEnds.first == bEnds.first && aEnds.last == bEnds.last;
}

std::uint64_t LengthBit(std::size_t length) { return 1ull << (length < 63 ? length : 63); }

// What one line showed of one key.
struct Hit {
  std::size_t entry;
  std::size_t pos;  // from 1
  std::string_view line;
  std::size_t colonAt;  // where the colon after the key stands on the line, from 0, when colon
  bool present;
  bool value;
  bool colon;
};

// Collects what the quotes of one line show of the keys: Begin, then Pair for
// each two quotes that follow each other on it, then End.
class LineScanner {
 public:
  LineScanner(const KeySet& keys, KeyWalk& walk) : keys_(keys), walk_(walk) { hits_.reserve(16); }

  void Begin(const char* begin) {
    hits_.clear();
    stackHit_ = kNoLine;
    typeSeen_ = false;
    begin_ = begin;
    checkedTo_ = begin;
    marked_ = false;
    scan_ = walk_.scans++;
  }

  // The quotes at open and close; the line ends at limit or at a LF before it.
  void Pair(const char* open, const char* close, const char* limit) {
    const char* name = open + 1;
    const auto length = static_cast<std::size_t>(close - name);
    const std::size_t entry = keys_.Find(name, length);
    if (entry != kNoLine && walk_.lines[entry].seenIn != scan_) Record(entry, open, close, limit);
    if (length == kTypeName.size() && std::memcmp(name, kTypeName.data(), 4) == 0) typeSeen_ = true;
  }

  // The line ends at end.
  void End(const char* end) {
    const std::string_view line(begin_, static_cast<std::size_t>(end - begin_));
    for (Hit& hit : hits_) {
      // HasKey wants the key after the line's first "type", or a line without one.
      hit.present = hit.present || !typeSeen_;
      hit.line = line;
    }
  }

  // Scans the line [begin, end) whose first quote is at `quote`, looking for the
  // closing quotes up to searchEnd. Returns the first quote at or after end, or
  // nullptr.
  const char* Scan(const char* begin, const char* end, const char* quote, const char* searchEnd) {
    Begin(begin);
    for (const char* open = quote;;) {
      const char* close = FindByte(open + 1, searchEnd, '"');
      if (close == nullptr || close >= end) {
        End(end);
        return close;
      }
      Pair(open, close, end);
      open = close;
    }
  }

  const std::vector<Hit>& hits() const { return hits_; }
  // The hit of "stackExperience" with a colon on this line, or nullptr.
  const Hit* stackHit() const { return stackHit_ == kNoLine ? nullptr : &hits_[stackHit_]; }
  void Clear() {
    hits_.clear();
    stackHit_ = kNoLine;
  }

 private:
  // The first occurrence on this line of the key of entry stands at open.
  [[gnu::noinline]] void Record(std::size_t entry, const char* open, const char* close,
                                const char* limit) {
    walk_.lines[entry].seenIn = scan_;
    if (Hidden(open)) return;
    const char* after = close + 1;
    while (after < limit && *after != '\n' && static_cast<unsigned char>(*after) <= 32) ++after;
    const bool blank = after == limit || *after == '\n';
    const bool colon = !blank && *after == ':';
    if (colon && entry == keys_.stackEntry()) stackHit_ = hits_.size();
    hits_.push_back(Hit{entry, static_cast<std::size_t>(open - begin_) + 1, {},
                        static_cast<std::size_t>(after - begin_), typeSeen_,
                        blank || *after == ':', colon});
  }

  // Whether a backslash or "//" stands on the line before at. Asked with rising
  // positions, each stretch is searched once; at is a quote, so no "//" runs
  // from before one asked position into the next.
  bool Hidden(const char* at) {
    if (!marked_ && checkedTo_ < at) {
      marked_ = FindByte(checkedTo_, at, '\\') != nullptr;
      for (const char* slash = FindByte(checkedTo_, at, '/'); !marked_ && slash != nullptr;
           slash = FindByte(slash + 1, at, '/')) {
        marked_ = slash + 1 < at && slash[1] == '/';
      }
      checkedTo_ = at;
    }
    return marked_;
  }

  const KeySet& keys_;
  KeyWalk& walk_;
  std::vector<Hit> hits_;
  std::size_t stackHit_ = kNoLine;  // index in hits_
  bool typeSeen_ = false;
  const char* begin_ = nullptr;
  const char* checkedTo_ = nullptr;  // the line before it has been searched for marks
  bool marked_ = false;              // and holds one
  std::size_t scan_ = 0;
};

void Lower(std::size_t& line, std::size_t i) {
  if (i < line) line = i;
}

// Keeps the first two lines of colon, i among them.
void AddColon(std::size_t (&colon)[2], std::size_t i) {
  if (colon[0] == i || colon[1] == i) return;
  if (i < colon[0]) {
    colon[1] = colon[0];
    colon[0] = i;
  } else if (i < colon[1]) {
    colon[1] = i;
  }
}

// Takes what line i showed: every property it has lowers that key's line to i;
// a line inside a stack-experience block shows no ability.
void Apply(KeyWalk& walk, const std::vector<Hit>& hits, std::size_t i, bool inStackBlock) {
  for (const Hit& hit : hits) {
    KeyLines& lines = walk.lines[hit.entry];
    Lower(lines.counts, i);
    if (hit.present && !inStackBlock) Lower(lines.present, i);
    if (hit.value && i <= lines.value) {
      lines.value = i;
      lines.valuePos = hit.pos;
      lines.valueText = hit.line;
    }
    if (hit.colon) AddColon(lines.colon, i);
  }
}

// Whether line i lies in a stack-experience block, where stackHit is the hit of
// "stackExperience" with a colon on it, if any. Lines come in the text's order; a line past the last block that shows
// the key with a colon begins a new span, followed by follow(scan, the rest of
// line i after the colon), which tells how many lines after i it ran.
template <typename Follow>
bool InStackBlock(KeyWalk& walk, const Hit* stackHit, std::size_t i, Follow follow) {
  // The search for a block goes on after the last block, or after the key's
  // line where its colon led to none.
  if (!walk.stackSpans.empty()) {
    const StackSpan& span = walk.stackSpans.back();
    if (span.block ? i <= span.lines.last : i == span.lines.first) return span.block;
  }
  if (stackHit == nullptr) return false;
  StackBlockScan scan;
  const std::size_t last = i + follow(scan, stackHit->line.substr(stackHit->colonAt + 1));
  const bool block = scan.opened();
  walk.stackSpans.push_back(StackSpan{LineRange{i, last}, block});
  return block;
}

// Follows a block in a buffer where only LF ends a line, from `rest`, the rest
// of its key's line, on to the buffer's end at once; returns how many lines
// after the key's it ran.
struct BufferLines {
  const char* end;
  std::size_t operator()(StackBlockScan& scan, std::string_view rest) const {
    const std::string_view bytes(rest.data(), static_cast<std::size_t>(end - rest.data()));
    // An LF that ends the text ends its last line; no line follows it.
    if (scan.Take(bytes) == StackBlockScan::State::kOpen && !bytes.empty() &&
        bytes.back() == '\n') {
      return scan.breaks() - 1;
    }
    return scan.breaks();
  }
};

// Follows a block through the lines of text after line i, as LineAt gives them.
struct TextLines {
  const CreatureText& text;
  std::size_t i;
  std::size_t operator()(StackBlockScan& scan, std::string_view rest) const {
    std::size_t line = i;
    for (auto state = scan.Take(rest); state == StackBlockScan::State::kOpen &&
                                       line + 1 < LineCount(text);) {
      state = scan.Take(LineAt(text, ++line));
    }
    return line - i;
  }
};

// Scans a line held apart from the buffer (one a writer replaced).
void ScanApart(LineScanner& scanner, std::string_view line) {
  const char* begin = line.data();
  const char* end = begin + line.size();
  const char* quote = FindByte(begin, end, '"');
  if (quote == nullptr) {
    scanner.Clear();
    return;
  }
  scanner.Scan(begin, end, quote, end);
}

// Walks a text whose lines all stand in its buffer and end at LF, a block of
// bytes a step: every quote and every LF is met in order, with no call per
// line or per quote. Only a line with a quote is looked at more closely.
void WalkBlocks(const CreatureText& text, KeyWalk& walk, LineScanner& scanner) {
  const char* const data = text.bytes.data();
  const std::size_t size = text.bytes.size();
  const char* const end = data + size;
  std::size_t index = 0;
  std::size_t lineStart = 0;
  const char* open = nullptr;  // the last quote on the line, nullptr before its first
  // A text not yet counted has its lines counted on the way, from the same LFs.
  std::optional<LfLineCounter> counter;
  if (!text.counted) counter.emplace(text);
  for (std::size_t pos = 0; pos < size; pos += kBlockBytes) {
    const ByteBlock block = LoadBlock(data + pos, size - pos);  // zeros past the end
    const BlockMask quotes = MaskEqual(block, '"');
    const BlockMask breaks = MaskEqual(block, '\n');
    if (open == nullptr && quotes == 0) {
      // Lines without a quote hold no key: only count them.
      if (breaks != 0) {
        const std::size_t n = CountBits(breaks);
        if (counter) counter->Take(pos, breaks, n);
        index += n;
        lineStart = pos + LastBit(breaks) + 1;
      }
      continue;
    }
    for (BlockMask marks = quotes | breaks; marks != 0; marks &= marks - 1) {
      const std::size_t bit = FirstBit(marks);
      const std::size_t at = pos + bit;
      if ((breaks >> bit) & 1) {
        if (open != nullptr) {
          // Most lines with quotes hold no key of the set.
          if (!scanner.hits().empty()) {
            scanner.End(data + at);
            const bool inBlock =
                InStackBlock(walk, scanner.stackHit(), index, BufferLines{end});
            Apply(walk, scanner.hits(), index, inBlock);
          }
          open = nullptr;
        }
        if (counter) counter->TakeOne(at);
        ++index;
        lineStart = at + 1;
        continue;
      }
      if (open == nullptr) {
        scanner.Begin(data + lineStart);
      } else {
        scanner.Pair(open, data + at, end);
      }
      open = data + at;
    }
  }
  if (open != nullptr) {
    scanner.End(end);
    const bool inBlock = InStackBlock(walk, scanner.stackHit(), index, BufferLines{end});
    Apply(walk, scanner.hits(), index, inBlock);
  }
  if (counter) counter->Finish();
}

}  // namespace

bool IsQuotedName(std::string_view key) {
  return key.size() >= 2 && key.front() == '"' && key.back() == '"' &&
         key.substr(1, key.size() - 2).find('"') == std::string_view::npos;
}

KeySet::KeySet(std::span<const std::string_view> keys) : keys_(keys.begin(), keys.end()) {
  std::size_t slotCount = 8;
  while (slotCount < (keys.size() + 1) * 4) slotCount *= 2;
  slots_.assign(slotCount, 0);
  const auto entryFor = [this](std::string_view name) {
    std::size_t entry = Find(name.data(), name.size());
    if (entry != kNoLine) return entry;
    entry = names_.size();
    names_.push_back(name);
    lengths_ |= LengthBit(name.size());
    if (!name.empty()) {
      const std::size_t row = name.size() < 31 ? name.size() : 31;
      firsts_[row] |= Bit(name.front());
      lasts_[row] |= Bit(name.back());
    }
    std::size_t slot = Hash(EndsOf(name.data(), name.size()), name.size()) & (slots_.size() - 1);
    while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = static_cast<std::uint32_t>(entry + 1);
    return entry;
  };
  for (const std::string_view key : keys_) entryFor(key.substr(1, key.size() - 2));
  for (const std::string_view key : keys_) entryOf_.push_back(Find(key.data() + 1, key.size() - 2));
  // Every walk knows the stack-experience blocks, which hide abilities from HasKey.
  stackEntry_ = entryFor(kStackExperienceKey.substr(1, kStackExperienceKey.size() - 2));
}

std::size_t KeySet::FindInSlots(const char* name, std::size_t length) const {
  if ((lengths_ & LengthBit(length)) == 0) return kNoLine;
  const std::size_t mask = slots_.size() - 1;
  const NameEnds ends = EndsOf(name, length);
  for (std::size_t slot = Hash(ends, length) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::string_view candidate = names_[slots_[slot] - 1];
    if (candidate.size() == length && SameName(name, ends, candidate)) {
      return slots_[slot] - 1;
    }
  }
  return kNoLine;
}

KeyWalk WalkKeys(const CreatureText& text, const KeySet& keys) {
  KeyWalk walk;
  walk.keys = &keys;
  walk.text = &text;
  walk.revision = text.revision;
  walk.lines.resize(keys.entries());
  LineScanner scanner(keys, walk);
  if (!text.hasCr && text.replaced.empty() && std::endian::native == std::endian::little) {
    WalkBlocks(text, walk, scanner);
    return walk;
  }

  // The lines as loaded, found from quote to quote: a line without one holds no key.
  CountLines(text);
  const char* const data = text.bytes.data();
  const std::size_t size = text.bytes.size();
  std::size_t index = 0;  // the line [start, end), followed by its break up to next
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t next = 0;
  bool known = false;  // whether end and next belong to the line at start
  const char* quote = size > 0 ? FindByte(data, data + size, '"') : nullptr;
  // Rewritten lines are scanned from their new text, in their turn among the
  // others, so that a stack-experience block is met before the lines it holds.
  auto pending = text.replaced.begin();
  const auto scanReplacedBefore = [&](std::size_t limit) {
    for (; pending != text.replaced.end() && pending->first < limit; ++pending) {
      ScanApart(scanner, pending->second);
      const bool inBlock =
          InStackBlock(walk, scanner.stackHit(), pending->first, TextLines{text, pending->first});
      Apply(walk, scanner.hits(), pending->first, inBlock);
    }
  };
  while (quote != nullptr) {
    const auto at = static_cast<std::size_t>(quote - data);
    if (known && at >= next) {
      // A far quote is reached by the marks, a near one line by line.
      const auto mark = std::upper_bound(text.marks.begin(), text.marks.end(), at) - 1;
      if (*mark > next) {
        index = static_cast<std::size_t>(mark - text.marks.begin()) * kMarkEvery;
        start = *mark;
      } else {
        ++index;
        start = next;
      }
      known = false;
    }
    while (!known) {
      end = FindBreak(text, start, size);
      next = AfterBreak(text.bytes, end);
      if (at < end) {
        known = true;
      } else {
        ++index;
        start = next;
      }
    }
    if (!text.replaced.empty() && text.replaced.contains(index)) {
      quote = FindByte(data + end, data + size, '"');  // its new text is scanned in its turn
      continue;
    }
    scanReplacedBefore(index);
    quote = scanner.Scan(data + start, data + end, quote, data + size);
    const bool inBlock = InStackBlock(walk, scanner.stackHit(), index, TextLines{text, index});
    Apply(walk, scanner.hits(), index, inBlock);
  }
  scanReplacedBefore(kNoLine);
  return walk;
}

bool IsCurrent(const KeyWalk& walk, const CreatureText& text) {
  return walk.text == &text && walk.revision == text.revision;
}

void NoteRewrite(KeyWalk& walk, const CreatureText& text, std::size_t i) {
  const bool oneLine = walk.text == &text && walk.revision + 1 == text.revision &&
                       walk.rewritten == kNoLine;
  walk.rewritten = oneLine ? i : kNoLine;
  if (!oneLine) walk.revision = static_cast<std::size_t>(-1);  // walk it all again
}

void NoteValueRewrite(KeyWalk& walk, const CreatureText& text, std::size_t k,
                      std::string_view line) {
  KeyLines& lines = walk.lines[walk.keys->EntryOf(k)];
  const bool oneLine = walk.text == &text && walk.revision + 1 == text.revision &&
                       walk.rewritten == kNoLine && lines.value != kNoLine;
  if (!oneLine) return NoteRewrite(walk, text, lines.value);
  // Scanned again, the line would show the same key with the same properties
  // at the same place: the lines of every key stay as they are.
  lines.valueText = line;
  walk.revision = text.revision;
}

void Refresh(KeyWalk& walk, const CreatureText& text) {
  if (IsCurrent(walk, text)) return;
  const std::size_t i = walk.rewritten;
  if (i == kNoLine || walk.text != &text || walk.revision + 1 != text.revision) {
    walk = WalkKeys(text, *walk.keys);
    return;
  }
  LineScanner scanner(*walk.keys, walk);
  ScanApart(scanner, LineAt(text, i));
  const std::vector<Hit>& hits = scanner.hits();
  // A line of a stack-experience span, or one that now opens a span, may move
  // where blocks begin and end.
  const bool spansMove =
      std::any_of(walk.stackSpans.begin(), walk.stackSpans.end(),
                  [i](const StackSpan& span) { return span.lines.Holds(i); }) ||
      scanner.stackHit() != nullptr;
  if (spansMove) {
    walk = WalkKeys(text, *walk.keys);
    return;
  }
  // A key whose line was i and no longer is stops on some later line: only a
  // new walk can tell which.
  for (const KeyLines& lines : walk.lines) {
    // Every line of a key is one on which it counts, so a key that counts first
    // after line i (or nowhere) has none there.
    if (lines.counts > i) continue;
    const bool onLine = lines.counts == i || lines.present == i || lines.value == i ||
                        lines.colon[0] == i || lines.colon[1] == i;
    if (!onLine) continue;
    const std::size_t entry = static_cast<std::size_t>(&lines - walk.lines.data());
    const auto found = std::find_if(hits.begin(), hits.end(),
                                    [entry](const Hit& hit) { return hit.entry == entry; });
    const bool kept = found != hits.end() && (lines.present != i || found->present) &&
                      (lines.value != i || found->value) &&
                      ((lines.colon[0] != i && lines.colon[1] != i) || found->colon);
    if (!kept) {
      walk = WalkKeys(text, *walk.keys);
      return;
    }
  }
  Apply(walk, hits, i, false);
  walk.revision = text.revision;
  walk.rewritten = kNoLine;
}

}  // namespace quilvex
