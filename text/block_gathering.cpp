#include "text/block_gathering.h"

#include "text/key_match.h"
#include "text/text_ops.h"

namespace quilvex {

std::optional<BlockView> BlockGatherer::Gather(std::size_t first) {
  constexpr std::size_t npos = std::string_view::npos;
  // A key line inside the block gathered last closes on the same line, and its
  // block is the tail of that one. A comment line was left out of the buffer,
  // so it starts afresh (it only counts as a key line for odd keys).
  if (closed_ && first > first_ && first <= closing_) {
    const std::size_t offset = offsets_[first - first_];
    if (offset != npos) {
      return BlockView{std::string_view(buffer_).substr(offset), closing_, offset};
    }
  }
  ++generation_;
  buffer_.clear();
  offsets_.clear();
  first_ = first;
  closed_ = false;
  for (std::size_t j = first; j < LineCount(text_); ++j) {
    const std::string_view line = LineAt(text_, j);
    if (j != first && IsCommentLine(line)) {
      offsets_.push_back(npos);
      continue;
    }
    offsets_.push_back(buffer_.size());
    buffer_ += Trim(line);
    if (line.find('}') != std::string::npos) {
      closing_ = j;
      closed_ = true;
      return BlockView{buffer_, closing_, 0};
    }
  }
  // No line closes a block from `first` on, nor from any later line; the
  // readers stop here.
  return std::nullopt;
}

std::size_t BlockGatherer::Finder::FirstFrom(const BlockGatherer& blocks, std::size_t from) {
  if (generation_ != blocks.generation_ || from < searchedFrom_ ||
      (found_ != std::string_view::npos && found_ < from)) {
    generation_ = blocks.generation_;
    searchedFrom_ = from;
    found_ = std::string_view(blocks.buffer_).find(needle_, from);
  }
  return found_;
}

}  // namespace quilvex
