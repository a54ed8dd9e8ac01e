// Many keys of a text found in one walk over its bytes. A run asks about a
// hundred keys; asked one by one, each question would walk the text again.
// The walk learns, for every key, the lines the readers would stop on, by the
// same rules: the key's first occurrence on a line, no backslash and no "//"
// before it, "type" before it for HasKey, a colon after it for the values.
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
// name given twice is one entry. Built once and only read afterwards.
class KeySet {
 public:
  // The views must outlive the set; every key must satisfy IsQuotedName.
  explicit KeySet(std::span<const std::string_view> keys);

  std::size_t size() const { return keys_.size(); }
  std::string_view key(std::size_t k) const { return keys_[k]; }
  std::size_t entries() const { return names_.size(); }
  std::size_t EntryOf(std::size_t k) const { return entryOf_[k]; }

  // Returns the entry of the name (the bytes between the quotes), or kNoLine.
  std::size_t Find(const char* name, std::size_t length) const;

 private:
  std::vector<std::string_view> keys_;     // as given, with their quotes
  std::vector<std::size_t> entryOf_;       // by key
  std::vector<std::string_view> names_;    // by entry, without quotes
  std::vector<std::uint32_t> slots_;       // open addressing: entry + 1, or 0
  std::uint64_t lengths_ = 0;              // bit n: a name of n bytes (bit 63: 63 or more)
};

// What one walk learned of one key: line indices from 0, or kNoLine.
struct KeyLines {
  std::size_t counts = kNoLine;   // the first line on which the key counts
  std::size_t present = kNoLine;  // the first line on which HasKey finds it
  // The line FindValueLine decides on: the key counts there and the text after
  // it, trimmed, is empty (which raises) or begins with ":".
  std::size_t value = kNoLine;
  std::size_t valuePos = 0;  // the key's position on that line, from 1
  // The first two lines on which KeyHasColon holds.
  std::size_t colon[2] = {kNoLine, kNoLine};
  std::size_t seenIn = kNoLine;  // the walk's own: the line scan that met the key last
};

// The answers of one walk over one text, good until the text is rewritten.
struct KeyWalk {
  const KeySet* keys = nullptr;
  const CreatureText* text = nullptr;
  std::size_t revision = 0;    // the text's revision when walked
  std::size_t scans = 0;       // lines scanned so far
  std::vector<KeyLines> lines;  // by entry of keys

  const KeyLines& Of(std::size_t k) const { return lines[keys->EntryOf(k)]; }
};

// Walks text once and learns the lines of every key of keys.
KeyWalk WalkKeys(const CreatureText& text, const KeySet& keys);

// Whether walk was made from text as it stands now.
bool IsCurrent(const KeyWalk& walk, const CreatureText& text);

// Walks text again when it was rewritten since walk was made.
void Refresh(KeyWalk& walk, const CreatureText& text);

// Brings walk up to date after line i of text, and only that line, was rewritten
// since the walk; walks the text again when that line was the one a key stopped on
// and no longer is.
void UpdateWalk(KeyWalk& walk, const CreatureText& text, std::size_t i);

}  // namespace quilvex
