#include "text/key_match.h"

#include "text/text_ops.h"

namespace quilvex {

std::size_t KeyPosition(std::string_view line, std::string_view key) {
  const std::size_t a = Pos(key, line);
  if (a == 0) return 0;
  const std::size_t backslash = Pos("\\", line);
  const std::size_t comment = Pos("//", line);
  // Only a mark after the key's first byte leaves it counting.
  const auto hides = [a](std::size_t at) { return at != 0 && at <= a; };
  return hides(backslash) || hides(comment) ? 0 : a;
}

bool IsCommentLine(std::string_view line) { return IsCommentTrimmed(Trim(line)); }

}  // namespace quilvex
