// The block that opens on a key's line: the trimmed lines from that line on, up
// to the first line that holds a closing brace.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/creature_text.h"

namespace quilvex {

// A block handed out by a BlockGatherer: a view into the text it gathered.
struct BlockView {
  std::string_view text;     // the trimmed lines joined with nothing in between
  std::size_t start;         // where text begins in the gatherer's buffer
};

// Returns what hay.find(needle, from) returns, for a needle that is not empty.
// A block is short and full of quotes, which begin its inner keys: the search
// of std::string_view stops at every quote with two calls of the C library.
std::size_t FindInBlock(std::string_view hay, std::string_view needle, std::size_t from);

// Text joined piece by piece: in place while it fits, as the usual block
// ("damage" and its two figures, an ability's "val") does, else on the heap.
// A reader gathers a block or two a run, and an allocation would cost more
// than gathering one.
class JoinedText {
 public:
  void Clear() {
    size_ = 0;
    onHeap_ = false;
    heap_.clear();
  }
  void Append(std::string_view piece);
  std::string_view View() const {
    return onHeap_ ? std::string_view(heap_) : std::string_view(inPlace_, size_);
  }

 private:
  static constexpr std::size_t kInPlace = 256;
  char inPlace_[kInPlace];
  std::size_t size_ = 0;  // of the text in place
  bool onHeap_ = false;   // heap_ holds the text
  std::string heap_;
};

// Gathers the blocks of key lines met in rising order without copying a line
// twice. Where many key lines close on the same line (a file in which every
// line names an ability and only the last closes a brace) each block is the
// tail of the first one, so gathering them one by one would be quadratic.
class BlockGatherer {
 public:
  explicit BlockGatherer(const CreatureText& text) : text_(text) {}

  // Gathers the block from line `first` on, whose text is `line`, passing over
  // comment lines after it (neither added nor closing); nothing when no line
  // closes it. The view lives until the next call. Calls must come with rising
  // `first`.
  std::optional<BlockView> Gather(std::size_t first, std::string_view line);

  // Counts how often the buffer was started afresh; a view's start is only
  // comparable with another from the same generation.
  std::size_t generation() const { return generation_; }

  // Returns the buffer position of needle's first occurrence at or after
  // `from`, or npos, searching each stretch of the buffer only once while
  // `from` rises.
  class Finder {
   public:
    explicit Finder(std::string_view needle) : needle_(needle) {}
    std::size_t FirstFrom(const BlockGatherer& blocks, std::size_t from);

   private:
    std::string_view needle_;
    std::size_t generation_ = static_cast<std::size_t>(-1);
    std::size_t searchedFrom_ = 0;
    std::size_t found_ = std::string_view::npos;
  };

 private:
  // Returns where line (first_ < line <= closing_) begins in buffer_, or npos
  // for a comment line.
  std::size_t OffsetOf(std::size_t line);

  const CreatureText& text_;
  JoinedText buffer_;                 // trimmed lines first_ .. closing_, joined
  // Where line first_ + k begins in buffer_, or npos; empty until OffsetOf asks.
  std::vector<std::size_t> offsets_;
  std::size_t first_ = 0;
  std::size_t closing_ = 0;
  bool closed_ = false;               // buffer_ holds a block that closes
  std::size_t generation_ = 0;
};

}  // namespace quilvex
