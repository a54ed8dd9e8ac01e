/*
 * Splits both texts with the parser the program itself uses and compares them line by line at the
 * same index.
 */
#include "tests/support/line_diff.h"

#include "text/creature_text.h"

namespace quilvex::testing {

std::optional<std::vector<LineChange>> ChangedLines(std::string_view before,
                                                    std::string_view after) {
  const CreatureText a = ParseCreatureText(before);
  const CreatureText b = ParseCreatureText(after);
  if (LineCount(a) != LineCount(b)) return std::nullopt;
  std::vector<LineChange> changes;
  for (std::size_t i = 0; i < LineCount(a); ++i) {
    if (LineBreak(a, i) != LineBreak(b, i)) return std::nullopt;
    if (LineAt(a, i) != LineAt(b, i)) {
      // Copied into strings, so that the result does not depend on the two parsed texts.
      changes.push_back({i, std::string(LineAt(a, i)), std::string(LineAt(b, i))});
    }
  }
  return changes;
}

}  // namespace quilvex::testing
