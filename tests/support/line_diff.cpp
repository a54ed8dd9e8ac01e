#include "tests/support/line_diff.h"

#include "text/creature_text.h"

namespace quilvex::test {

std::optional<std::vector<LineChange>> ChangedLines(std::string_view before,
                                                    std::string_view after) {
  const CreatureText a = ParseCreatureText(before);
  const CreatureText b = ParseCreatureText(after);
  if (LineCount(a) != LineCount(b)) return std::nullopt;
  std::vector<LineChange> changes;
  for (std::size_t i = 0; i < LineCount(a); ++i) {
    if (a.lines[i].eol != b.lines[i].eol) return std::nullopt;
    if (LineAt(a, i) != LineAt(b, i)) changes.push_back({i, LineAt(a, i), LineAt(b, i)});
  }
  return changes;
}

}  // namespace quilvex::test
