// Many keys of a text found in one walk over its bytes. A run asks about a
// hundred keys; asked one by one, each question would walk the text again.
// The walk learns, for every key, the lines the readers would stop on, by the
// same rules: the key's first occurrence on a line, no backslash and no "//"
// before it, "type" before it and no stack-experience block around it for
// HasKey, a colon after it for the values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "text/creature_text.h"

namespace quilvex {

inline constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

// Whether key has the usual form: a double quote, a name without one, a double
// quote. Such a key can only stand on a line between two quotes that follow
// each other, so a walk over a line's quotes finds it.
bool IsQuotedName(std::string_view key);

// Keys of the usual form with an index that finds one by its name; the same
// name given twice is one entry, and "stackExperience" has one whether given
// or not. Built once and only read afterwards.
class KeySet {
 public:
  // The views must outlive the set; every key must satisfy IsQuotedName.
  explicit KeySet(std::span<const std::string_view> keys);

  std::size_t size() const { return keys_.size(); }
  std::string_view key(std::size_t k) const { return keys_[k]; }
  std::size_t entries() const { return names_.size(); }
  std::size_t EntryOf(std::size_t k) const { return entryOf_[k]; }
  // The entry of "stackExperience": every set has one, asked for or not, so
  // that every walk knows the stack-experience blocks.
  std::size_t stackEntry() const { return stackEntry_; }

  // Returns the entry of the name (the bytes between the quotes), or kNoLine.
  std::size_t Find(const char* name, std::size_t length) const {
    return MayHold(name, length) ? FindInSlots(name, length) : kNoLine;
  }

 private:
  std::vector<std::string_view> keys_;     // as given, with their quotes
  std::vector<std::size_t> entryOf_;       // by key
  std::vector<std::string_view> names_;    // by entry, without quotes
  std::vector<std::uint32_t> slots_;       // open addressing: entry + 1, or 0
  std::size_t stackEntry_ = static_cast<std::size_t>(-1);
  std::uint64_t lengths_ = 0;              // bit n: a name of n bytes (bit 63: 63 or more)
  // By length (31 for 31 or more), bit c % 64: a name begins (ends) with byte c.
  // Most quoted texts of a creature file are no key, and these tell it at once.
  std::uint64_t firsts_[32] = {};
  std::uint64_t lasts_[32] = {};

  static std::uint64_t Bit(char c) { return 1ull << (static_cast<unsigned char>(c) % 64); }
  bool MayHold(const char* name, std::size_t length) const {
    if (length == 0) return (lengths_ & 1) != 0;
    const std::size_t row = length < 31 ? length : 31;
    return (firsts_[row] & Bit(name[0])) != 0 && (lasts_[row] & Bit(name[length - 1])) != 0;
  }
  std::size_t FindInSlots(const char* name, std::size_t length) const;
};

// What one walk learned of one key: line indices from 0, or kNoLine.
struct KeyLines {
  std::size_t counts = kNoLine;   // the first line on which the key counts
  // The first line on which HasKey finds it: outside every stack-experience block.
  std::size_t present = kNoLine;
  // The line FindValueLine decides on: the key counts there and the text after
  // it, trimmed, is empty (which raises) or begins with ":".
  std::size_t value = kNoLine;
  std::size_t valuePos = 0;       // the key's position on that line, from 1
  std::string_view valueText;     // that line's text
  // The first two lines on which KeyHasColon holds.
  std::size_t colon[2] = {kNoLine, kNoLine};
  std::size_t seenIn = kNoLine;  // the walk's own: the line scan that met the key last
};

// Lines i with first <= i <= last.
struct LineRange {
  std::size_t first;
  std::size_t last;
  bool Holds(std::size_t i) const { return first <= i && i <= last; }
};

// Where a "stackExperience" key with a colon led: the lines from the key's line
// to the one where its block ended (or where the first byte after the colon
// showed there is none).
struct StackSpan {
  LineRange lines;
  bool block;  // whether a block was found; only a block hides abilities
};

// The answers of one walk over one text, good until the text is rewritten.
struct KeyWalk {
  const KeySet* keys = nullptr;
  const CreatureText* text = nullptr;
  std::size_t revision = 0;    // the text's revision when walked
  std::size_t scans = 0;       // lines scanned so far
  std::size_t rewritten = kNoLine;  // the one line rewritten since, when NoteRewrite knows it
  std::vector<KeyLines> lines;  // by entry of keys
  std::vector<StackSpan> stackSpans;  // in the text's order

  const KeyLines& Of(std::size_t k) const { return lines[keys->EntryOf(k)]; }
};

// Walks text once and learns the lines of every key of keys.
KeyWalk WalkKeys(const CreatureText& text, const KeySet& keys);

// Whether walk was made from text as it stands now.
bool IsCurrent(const KeyWalk& walk, const CreatureText& text);

// Brings walk up to date with text when it was rewritten since: by the one line
// NoteRewrite named where it can (the text is walked again only when that line
// was the one a key stopped on and no longer is), else by a new walk.
void Refresh(KeyWalk& walk, const CreatureText& text);

// Tells walk that line i of text was just rewritten; call it right after the
// rewrite. Until the next Refresh the walk is not current.
void NoteRewrite(KeyWalk& walk, const CreatureText& text, std::size_t i);

// Tells walk, right after the rewrite, that the line on which it found key k's
// value was rewritten to `line` (as text holds it) after the colon that follows
// the key, and that neither its old text nor its new one holds a quote but the
// key's own two: its one key stands as it stood, so the walk stays current and
// only takes the new text.
void NoteValueRewrite(KeyWalk& walk, const CreatureText& text, std::size_t k,
                      std::string_view line);

}  // namespace quilvex
