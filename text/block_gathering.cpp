#include "block_gathering.h"

#include "key_match.h"
#include "text_ops.h"

namespace quilvex {

std::optional<Block> GatherBlock(const CreatureText& text, std::size_t first) {
  Block block{{}, first};
  for (std::size_t j = first; j < LineCount(text); ++j) {
    const std::string& line = LineAt(text, j);
    if (j != first && IsCommentLine(line)) continue;
    block.text += Trim(line);
    if (line.find('}') != std::string::npos) {
      block.closingLine = j;
      return block;
    }
  }
  return std::nullopt;
}

}  // namespace quilvex
