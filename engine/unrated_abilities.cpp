#include "engine/unrated_abilities.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/creature_stats.h"
#include "engine/run_keys.h"
#include "text/key_match.h"
#include "values/ability_bonus_table.h"

namespace quilvex {
namespace {

constexpr std::string_view kType = "\"type\"";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The NAME of `"type" : "NAME"` on line, when the line has one that counts.
std::optional<std::string_view> TypeName(std::string_view line) {
  const std::size_t at = line.find(kType);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view before = line.substr(0, at);
  if (before.find('\\') != std::string_view::npos || before.find("//") != std::string_view::npos) {
    return std::nullopt;
  }
  std::size_t i = at + kType.size();
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size() || line[i] != ':') return std::nullopt;
  ++i;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size() || line[i] != '"') return std::nullopt;
  const std::size_t end = line.find('"', i + 1);
  if (end == std::string_view::npos || end == i + 1) return std::nullopt;
  return line.substr(i + 1, end - i - 1);
}

// The names the computation rates: the bonus table's rows and the flags.
const std::unordered_set<std::string_view> kRated = [] {
  std::unordered_set<std::string_view> rated;
  for (const AbilityBonus& row : AbilityBonuses) rated.insert(row.name);
  for (const AbilityFlagKey& row : AbilityFlagKeys) rated.insert(row.key.substr(1, row.key.size() - 2));
  return rated;
}();

// Whether line i lies in a stack-experience block: only a block hides abilities.
bool InStackBlock(const KeyWalk& walk, std::size_t i) {
  return std::any_of(walk.stackSpans.begin(), walk.stackSpans.end(),
                     [i](const StackSpan& span) { return span.block && span.lines.Holds(i); });
}

}  // namespace

std::vector<UnratedAbility> UnratedAbilities(const CreatureText& text, KeyWalk& walk) {
  Refresh(walk, text);
  std::vector<UnratedAbility> found;
  const std::size_t first = walk.Of(kTypeKey).counts;
  if (first == kNoLine) return found;
  // The "type" lines, from the first the walk found on.
  ForEachKeyLine(text, kType, first, [&](std::size_t i, std::string_view line) {
    if (InStackBlock(walk, i)) return true;
    const auto name = TypeName(line);
    if (!name || kRated.contains(*name)) return true;
    const bool seen = std::any_of(found.begin(), found.end(),
                                  [&](const UnratedAbility& a) { return a.ability == *name; });
    if (!seen) found.push_back({std::string(*name), i + 1});
    return true;
  });
  return found;
}

}  // namespace quilvex
