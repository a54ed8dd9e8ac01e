#include "key_match.h"

#include "text_ops.h"

namespace quilvex {

std::size_t KeyPositionInBlock(std::string_view block, std::string_view key) {
  const std::size_t a = Pos(key, block);
  if (a == 0) return 0;
  const std::size_t b = Pos("\\", block);
  return (b == 0 || b > a) ? a : 0;
}

std::size_t KeyPosition(std::string_view line, std::string_view key) {
  const std::size_t a = KeyPositionInBlock(line, key);
  if (a == 0) return 0;
  const std::size_t comment = Pos("//", line);
  return (comment == 0 || comment > a) ? a : 0;
}

bool IsCommentLine(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  return trimmed.size() >= 2 && trimmed[0] == '/' && trimmed[1] == '/';
}

}  // namespace quilvex
