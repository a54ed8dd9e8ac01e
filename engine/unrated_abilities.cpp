#include "engine/unrated_abilities.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engine/creature_stats.h"
#include "engine/run_keys.h"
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

bool IsRated(std::string_view name) {
  for (const AbilityBonus& row : AbilityBonuses) {
    if (row.name == name) return true;
  }
  for (const AbilityFlagKey& row : AbilityFlagKeys) {
    if (row.key.substr(1, row.key.size() - 2) == name) return true;
  }
  return false;
}

}  // namespace

std::vector<UnratedAbility> UnratedAbilities(const CreatureText& text, KeyWalk& walk) {
  Refresh(walk, text);
  std::vector<UnratedAbility> found;
  std::size_t span = 0;  // the first stack-experience span that may still hold a line
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    while (span < walk.stackSpans.size() && walk.stackSpans[span].lines.last < i) ++span;
    // The same rule as HasKey's: only a block hides abilities.
    bool hidden = false;
    for (std::size_t s = span; s < walk.stackSpans.size() && walk.stackSpans[s].lines.first <= i;
         ++s) {
      hidden = hidden || (walk.stackSpans[s].block && walk.stackSpans[s].lines.Holds(i));
    }
    if (hidden) continue;
    const auto name = TypeName(LineAt(text, i));
    if (!name || IsRated(*name)) continue;
    const bool seen = std::any_of(found.begin(), found.end(),
                                  [&](const UnratedAbility& a) { return a.ability == *name; });
    if (!seen) found.push_back({std::string(*name), i + 1});
  }
  return found;
}

}  // namespace quilvex
