#include "text/block_gathering.h"

#include <bit>
#include <cstring>

#include "text/byte_blocks.h"
#include "text/key_match.h"
#include "text/text_ops.h"

namespace quilvex {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The lines of a text from one on, in order. Where no line was rewritten each
// line is found in the buffer right after the break of the one before, which
// spares LineAt's look-ups; a rewritten text goes through LineAt.
class LineSteps {
 public:
  LineSteps(const CreatureText& text, std::size_t index, std::string_view line)
      : text_(text), index_(index), line_(line) {
    plain_ = text.replaced.empty() && InBuffer(text, line);
    if (plain_) {
      const auto end = static_cast<std::size_t>(line.data() - text.bytes.data()) + line.size();
      next_ = AfterBreak(text.bytes, end);
    }
  }

  std::size_t index() const { return index_; }
  std::string_view line() const { return line_; }

  // Moves to the next line; false at the end of the text.
  bool Next() {
    if (++index_ >= LineCount(text_)) return false;
    if (!plain_) {
      line_ = LineAt(text_, index_);
      return true;
    }
    const std::size_t start = next_;
    const std::size_t end = FindBreak(text_, start, text_.bytes.size());
    line_ = std::string_view(text_.bytes).substr(start, end - start);
    next_ = AfterBreak(text_.bytes, end);
    return true;
  }

 private:

  const CreatureText& text_;
  std::size_t index_;
  std::string_view line_;
  bool plain_ = false;
  std::size_t next_ = 0;  // where line index_ + 1 starts, when plain_
};

bool Closes(std::string_view line) { return line.find('}') != npos; }

}  // namespace

void JoinedText::Append(std::string_view piece) {
  if (!onHeap_ && piece.size() <= kInPlace - size_) {
    if (!piece.empty()) std::memcpy(inPlace_ + size_, piece.data(), piece.size());
    size_ += piece.size();
    return;
  }
  if (!onHeap_) {
    heap_.assign(inPlace_, size_);
    onHeap_ = true;
  }
  heap_ += piece;
}

std::optional<BlockView> BlockGatherer::Gather(std::size_t first, std::string_view line) {
  // A key line inside the block gathered last closes on the same line, and its
  // block is the tail of that one. A comment line was left out of the buffer,
  // so it starts afresh (it only counts as a key line for odd keys).
  if (closed_ && first > first_ && first <= closing_) {
    const std::size_t offset = OffsetOf(first);
    if (offset != npos) {
      return BlockView{buffer_.View().substr(offset), offset};
    }
  }
  ++generation_;
  buffer_.Clear();
  offsets_.clear();
  first_ = first;
  closed_ = false;
  LineSteps lines(text_, first, line);
  for (bool more = true; more; more = lines.Next()) {
    // A brace is no blank, so the trimmed line holds one when the line does.
    const std::string_view trimmed = Trim(lines.line());
    if (lines.index() != first && IsCommentTrimmed(trimmed)) continue;
    buffer_.Append(trimmed);
    if (Closes(trimmed)) {
      closing_ = lines.index();
      closed_ = true;
      return BlockView{buffer_.View(), 0};
    }
  }
  // No line closes a block from `first` on, nor from any later line; the
  // readers stop here.
  return std::nullopt;
}

std::size_t BlockGatherer::OffsetOf(std::size_t line) {
  // Only a key line inside a block asks, which is rare: the offsets are found
  // once for the whole block when it does.
  if (offsets_.empty()) {
    std::size_t offset = 0;
    for (std::size_t j = first_; j <= closing_; ++j) {
      const std::string_view text = LineAt(text_, j);
      if (j != first_ && IsCommentLine(text)) {
        offsets_.push_back(npos);
        continue;
      }
      offsets_.push_back(offset);
      offset += Trim(text).size();
    }
  }
  return offsets_[line - first_];
}

// Sixteen places are tested at once for two of needle's bytes, and only the
// places that hold both are compared whole (the filter of W. Mula's
// "SIMD-friendly algorithms for substring searching").
std::size_t FindInBlock(std::string_view hay, std::string_view needle, std::size_t from) {
  const std::size_t n = needle.size();
  // The masks' bits stand for the bytes in order only where words are read little-endian.
  if (n == 1 || std::endian::native != std::endian::little) return hay.find(needle, from);
  if (n > hay.size()) return npos;
  // Inside the quotes of "max", "min" and "val": their first and last bytes are
  // the quotes, which every quoted text shares.
  const std::size_t a = n >= 4 ? 1 : 0;
  const std::size_t b = n >= 4 ? n - 2 : n - 1;
  const std::size_t last = hay.size() - n;  // the last place where needle fits
  const char* const data = hay.data();
  for (std::size_t pos = from; pos <= last; pos += kBlockBytes) {
    const std::size_t left = hay.size() - pos;  // at least n
    BlockMask places = MaskEqual(LoadBlock(data + pos + a, left - a), needle[a]) &
                       MaskEqual(LoadBlock(data + pos + b, left - b), needle[b]);
    if (last - pos < kBlockBytes - 1) places &= (BlockMask{2} << (last - pos)) - 1;
    for (; places != 0; places &= places - 1) {
      const std::size_t at = pos + FirstBit(places);
      if (std::memcmp(data + at, needle.data(), n) == 0) return at;
    }
  }
  return npos;
}

std::size_t BlockGatherer::Finder::FirstFrom(const BlockGatherer& blocks, std::size_t from) {
  if (generation_ != blocks.generation_ || from < searchedFrom_ ||
      (found_ != std::string_view::npos && found_ < from)) {
    generation_ = blocks.generation_;
    searchedFrom_ = from;
    found_ = FindInBlock(blocks.buffer_.View(), needle_, from);
  }
  return found_;
}

}  // namespace quilvex
