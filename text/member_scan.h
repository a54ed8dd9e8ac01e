// The top-level members of a text that is one JSON object, found by lines. Mods
// keep several creatures in one file, and patches of other mods' creatures too;
// each member is told apart by the lines it stands on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/creature_text.h"

namespace quilvex {

struct Member {
  std::string key;        // the bytes between the key's quotes, escapes as written
  std::size_t firstLine;  // index of the line where the key begins, from 0
  std::size_t lastLine;   // index of the line where the value ends
};

// The members of a text, packed: 32 MB of `"":0,` lines hold five million of
// them, and a string and two offsets apiece would take twelve times the text.
// Each costs its key's bytes and three 32-bit numbers, kept in blocks so that
// growing never copies them all; a member is made whole when asked for.
class MemberList {
 public:
  class Iterator {
   public:
    using value_type = Member;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const MemberList* list, std::size_t index) : list_(list), index_(index) {}
    Member operator*() const { return (*list_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const MemberList* list_ = nullptr;
    std::size_t index_ = 0;
  };

  // Adds a member after the others; its lines and the keys' bytes so far must
  // each stay below 2^32, as they do in any text below kMaxScannedBytes.
  void Add(const Member& member);
  void Clear();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The run walks lists of millions several times: kept inline.
  Member operator[](std::size_t i) const {
    const Packed& packed = At(i);
    const std::size_t keyEnd = i + 1 < size_ ? At(i + 1).keyStart : keys_.size();
    return Member{keys_.substr(packed.keyStart, keyEnd - packed.keyStart), packed.firstLine,
                  packed.lastLine};
  }
  Member back() const { return (*this)[size() - 1]; }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

 private:
  struct Packed {
    std::uint32_t keyStart;  // where the key's bytes begin in keys_
    std::uint32_t firstLine;
    std::uint32_t lastLine;
  };
  static constexpr std::size_t kBlockBits = 12;  // 4,096 members a block
  static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;
  const Packed& At(std::size_t i) const { return blocks_[i >> kBlockBits][i & (kBlockSize - 1)]; }

  std::vector<std::vector<Packed>> blocks_;  // each reserved whole, never grown
  std::size_t size_ = 0;
  std::string keys_;  // the keys' bytes, one after another
};

// Larger texts are not looked through: their lines and keys would not fit the
// packed members. Files are read only up to 32 MB.
inline constexpr std::size_t kMaxScannedBytes = 0xFFFFFFFFu;

struct MemberScan {
  MemberList members;  // in the order of the text; empty when fault is set
  std::string fault;  // why the text is not one object, e.g. "line 9: text after the object"
};

// Reads text as one JSON object: a UTF-8 byte-order mark, blanks and "//"
// comments may stand around its members; strings (with their escapes) must end
// on the line they begin on; braces and brackets must pair up. Values are not
// checked beyond that.
MemberScan ScanMembers(const CreatureText& text);

// Returns the key of the first member as ScanMembers reads it, reading no
// further, or nothing when the text does not begin with an object and a
// member's key. The rest of the text may still keep ScanMembers from taking it
// for one object.
std::optional<std::string> FirstMemberKey(const CreatureText& text);

}  // namespace quilvex
