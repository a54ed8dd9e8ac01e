#include "text/key_walk.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "text/byte_search.h"

namespace quilvex {
namespace {

constexpr std::string_view kTypeName = "type";

std::uint64_t Load(const char* bytes, std::size_t n) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes, n);
  return value;
}

// A hash of a name from its length and at most sixteen of its bytes, its first
// and last eight: names that differ elsewhere only share a slot.
std::uint64_t Hash(const char* name, std::size_t length) {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  if (length >= 8) {
    a = Load(name, 8);
    b = Load(name + length - 8, 8);
  } else if (length > 0) {
    a = Load(name, length);
  }
  std::uint64_t h = (length + 1) * 0x9E3779B97F4A7C15ull;
  h ^= a * 0xC2B2AE3D27D4EB4Full;
  h = (h ^ (h >> 31)) + b * 0x165667B19E3779F9ull;
  return h ^ (h >> 29);
}

std::uint64_t LengthBit(std::size_t length) { return 1ull << (length < 63 ? length : 63); }

// What one line showed of one key.
struct Hit {
  std::size_t entry;
  std::size_t pos;  // from 1
  bool present;
  bool value;
  bool colon;
};

// The first place at or after a line's start where a mark (a backslash or "//")
// stands. Lines come in rising order, so each stretch of the buffer is searched
// once.
class MarkCursor {
 public:
  MarkCursor(const char* data, std::size_t size, std::string_view mark)
      : data_(data), size_(size), mark_(mark) {}
  std::size_t FirstFrom(std::size_t start) {
    if (!known_ || (at_ < start && at_ != size_)) {
      const char* found = mark_.size() == 1 ? FindByte(data_ + start, data_ + size_, mark_[0])
                                            : FindBytes(data_ + start, size_ - start, mark_);
      at_ = found ? static_cast<std::size_t>(found - data_) : size_;
      known_ = true;
    }
    return at_;
  }

 private:
  const char* data_;
  std::size_t size_;
  std::string_view mark_;
  bool known_ = false;
  std::size_t at_ = 0;
};

// Scans the quotes of one line and collects what they show of the keys.
class LineScanner {
 public:
  LineScanner(const KeySet& keys, KeyWalk& walk) : keys_(keys), walk_(walk) {}

  // Scans the line [begin, end) whose first quote is at `quote`, looking for the
  // closing quotes up to searchEnd; backslash and comment are the first marks
  // at or after begin (or anything at or after end when there are none).
  // Returns the first quote at or after end, or nullptr.
  const char* Scan(const char* begin, const char* end, const char* quote, const char* searchEnd,
                   const char* backslash, const char* comment) {
    hits_.clear();
    typeSeen_ = false;
    const std::size_t scan = walk_.scans++;
    const char* open = quote;
    for (;;) {
      const char* close = FindByte(open + 1, searchEnd, '"');
      if (close == nullptr || close >= end) {
        Resolve();
        return close;
      }
      const char* name = open + 1;
      const auto length = static_cast<std::size_t>(close - name);
      const bool isType = length == kTypeName.size() && std::memcmp(name, kTypeName.data(), 4) == 0;
      const std::size_t entry = keys_.Find(name, length);
      if (entry != kNoLine && walk_.lines[entry].seenIn != scan) {
        walk_.lines[entry].seenIn = scan;
        // Only a mark before the key's first occurrence hides it.
        if (backslash > open && comment > open) {
          const char* after = close + 1;
          while (after < end && static_cast<unsigned char>(*after) <= 32) ++after;
          hits_.push_back(Hit{entry, static_cast<std::size_t>(open - begin) + 1, typeSeen_,
                              after == end || *after == ':', after < end && *after == ':'});
        }
      }
      if (isType) typeSeen_ = true;
      open = close;
    }
  }

  const std::vector<Hit>& hits() const { return hits_; }
  void Clear() { hits_.clear(); }

 private:
  // HasKey wants the key after the line's first "type", or a line without one.
  void Resolve() {
    for (Hit& hit : hits_) hit.present = hit.present || !typeSeen_;
  }

  const KeySet& keys_;
  KeyWalk& walk_;
  std::vector<Hit> hits_;
  bool typeSeen_ = false;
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

// Takes what line i showed: every property it has lowers that key's line to i.
void Apply(KeyWalk& walk, const std::vector<Hit>& hits, std::size_t i) {
  for (const Hit& hit : hits) {
    KeyLines& lines = walk.lines[hit.entry];
    Lower(lines.counts, i);
    if (hit.present) Lower(lines.present, i);
    if (hit.value && i < lines.value) {
      lines.value = i;
      lines.valuePos = hit.pos;
    }
    if (hit.colon) AddColon(lines.colon, i);
  }
}

// Scans a line held apart from the buffer (one a writer replaced).
void ScanApart(LineScanner& scanner, std::string_view line) {
  const char* begin = line.data();
  const char* end = begin + line.size();
  const char* quote = FindByte(begin, end, '"');
  if (quote == nullptr) {
    scanner.Clear();
    return;
  }
  const char* backslash = FindByte(begin, end, '\\');
  const char* comment = line.size() >= 2 ? FindBytes(begin, line.size(), "//") : nullptr;
  scanner.Scan(begin, end, quote, end, backslash ? backslash : end, comment ? comment : end);
}

}  // namespace

bool IsQuotedName(std::string_view key) {
  return key.size() >= 2 && key.front() == '"' && key.back() == '"' &&
         key.substr(1, key.size() - 2).find('"') == std::string_view::npos;
}

KeySet::KeySet(std::span<const std::string_view> keys) : keys_(keys.begin(), keys.end()) {
  std::size_t slotCount = 8;
  while (slotCount < keys.size() * 4) slotCount *= 2;
  slots_.assign(slotCount, 0);
  for (const std::string_view key : keys_) {
    const std::string_view name = key.substr(1, key.size() - 2);
    std::size_t entry = Find(name.data(), name.size());
    if (entry == kNoLine) {
      entry = names_.size();
      names_.push_back(name);
      lengths_ |= LengthBit(name.size());
      std::size_t slot = Hash(name.data(), name.size()) & (slots_.size() - 1);
      while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = static_cast<std::uint32_t>(entry + 1);
    }
    entryOf_.push_back(entry);
  }
}

std::size_t KeySet::Find(const char* name, std::size_t length) const {
  if ((lengths_ & LengthBit(length)) == 0) return kNoLine;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = Hash(name, length) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::string_view candidate = names_[slots_[slot] - 1];
    if (candidate.size() == length && std::memcmp(candidate.data(), name, length) == 0) {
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

  // The lines as loaded, found from quote to quote: a line without one holds no key.
  const char* const data = text.bytes.data();
  const std::size_t size = text.bytes.size();
  MarkCursor backslashes(data, size, "\\");
  MarkCursor comments(data, size, "//");
  std::size_t index = 0;  // the line [start, end), followed by its break up to next
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t next = 0;
  bool known = false;  // whether end and next belong to the line at start
  const char* quote = size > 0 ? FindByte(data, data + size, '"') : nullptr;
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
      next = end;
      if (end < size) next += (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1;
      if (at < end) {
        known = true;
      } else {
        ++index;
        start = next;
      }
    }
    if (!text.replaced.empty() && text.replaced.contains(index)) {
      quote = FindByte(data + end, data + size, '"');  // its new text is scanned below
      continue;
    }
    quote = scanner.Scan(data + start, data + end, quote, data + size,
                         data + backslashes.FirstFrom(start), data + comments.FirstFrom(start));
    Apply(walk, scanner.hits(), index);
  }
  for (const auto& [i, line] : text.replaced) {
    ScanApart(scanner, line);
    Apply(walk, scanner.hits(), i);
  }
  return walk;
}

bool IsCurrent(const KeyWalk& walk, const CreatureText& text) {
  return walk.text == &text && walk.revision == text.revision;
}

void Refresh(KeyWalk& walk, const CreatureText& text) {
  if (!IsCurrent(walk, text)) walk = WalkKeys(text, *walk.keys);
}

void UpdateWalk(KeyWalk& walk, const CreatureText& text, std::size_t i) {
  if (walk.text != &text || walk.revision + 1 != text.revision) {
    walk = WalkKeys(text, *walk.keys);
    return;
  }
  LineScanner scanner(*walk.keys, walk);
  ScanApart(scanner, LineAt(text, i));
  // A key whose line was i and no longer is stops on some later line: only a
  // new walk can tell which.
  for (std::size_t e = 0; e < walk.lines.size(); ++e) {
    const KeyLines& lines = walk.lines[e];
    const Hit* found = nullptr;
    for (const Hit& h : scanner.hits()) {
      if (h.entry == e) found = &h;
    }
    const bool lost = (lines.counts == i && !found) ||
                      (lines.present == i && !(found && found->present)) ||
                      (lines.value == i && !(found && found->value)) ||
                      ((lines.colon[0] == i || lines.colon[1] == i) && !(found && found->colon));
    if (lost) {
      walk = WalkKeys(text, *walk.keys);
      return;
    }
  }
  Apply(walk, scanner.hits(), i);
  for (const Hit& h : scanner.hits()) {
    if (h.value && walk.lines[h.entry].value == i) walk.lines[h.entry].valuePos = h.pos;
  }
  walk.revision = text.revision;
}

}  // namespace quilvex
