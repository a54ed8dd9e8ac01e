#include "report/mod_checks.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace quilvex::cli {
namespace {

constexpr const char* kNoAdvMapAmount =
    "no \"advMapAmount\" block: VCMI's random map generator places no creature of level 1 to 7 "
    "without one";
constexpr const char* kKeptZero =
    "the kept \"aiValue\" is 0, and VCMI's random map generator divides by it";

bool Within(const std::optional<std::int32_t>& stored, const std::optional<std::int32_t>& computed,
            std::int64_t hundredths) {
  if (!stored || !computed) return stored == computed;
  const std::int64_t off = std::llabs(std::int64_t{*stored} - *computed);
  return off * 10000 <= hundredths * std::llabs(std::int64_t{*computed});
}

// Rows whose values a run computed: the ones that can hold a warning of a mod.
bool HasValues(const ReportRow& row) {
  return row.status != RowStatus::kRefused && row.status != RowStatus::kNothingToCompute &&
         row.status != RowStatus::kNotReached;
}

// The aiValue the file will hold after the run.
std::optional<std::int32_t> AiValueAfter(const ReportRow& row) {
  return row.aiValueComputed ? row.aiValueComputed : row.aiValue;
}

// An upgrade's name as the rows know it: "archangel" and "mymod:archangel" are
// the creature of that key; "core:archangel" is the game's own, never a mod's.
std::optional<std::string_view> UpgradeKey(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) return name;
  if (name.substr(0, colon) == "core") return std::nullopt;
  return name.substr(colon + 1);
}

void Add(std::vector<ModWarning>& warnings, std::vector<ReportRow>& rows, std::size_t index,
         std::string text) {
  rows[index].notes.push_back(text);
  rows[index].warnings.push_back(text);
  warnings.push_back(ModWarning{index, std::move(text)});
}

}  // namespace

std::string ToleranceText(std::int64_t hundredths) {
  std::string text = std::to_string(hundredths / 100);
  if (const std::int64_t rest = hundredths % 100; rest != 0) {
    text += '.';
    text += static_cast<char>('0' + rest / 10);
    if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
  }
  return text + "%";
}

void ApplyTolerance(std::vector<ReportRow>& rows, std::int64_t hundredths) {
  for (ReportRow& row : rows) {
    if (row.status == RowStatus::kWouldChange && !row.figuresChanged &&
        Within(row.fightValue, row.fightValueComputed, hundredths) &&
        Within(row.aiValue, row.aiValueComputed, hundredths)) {
      row.status = RowStatus::kWithinTolerance;
    }
  }
}

void MarkWithinTolerance(std::vector<std::string>& lines, const std::vector<ReportRow>& rows,
                         std::int64_t hundredths) {
  // The lines are those of the rows that would change, in their order; a
  // file's own warnings alone make a line of no row.
  std::vector<const ReportRow*> changing;
  for (const ReportRow& row : rows) {
    if (row.status == RowStatus::kWouldChange || row.status == RowStatus::kWithinTolerance) {
      changing.push_back(&row);
    }
  }
  if (changing.size() != lines.size()) return;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (changing[i]->status == RowStatus::kWithinTolerance) {
      lines[i] += "; within the tolerance of " + ToleranceText(hundredths);
    }
  }
}

std::vector<ModWarning> AddModWarnings(std::vector<ReportRow>& rows, bool balanced) {
  // The first row of each key: the creature an upgrades list names.
  std::unordered_map<std::string_view, std::size_t> byKey;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (HasValues(rows[i])) byKey.try_emplace(rows[i].key, i);
  }
  std::vector<ModWarning> warnings;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Add appends to this row's notes only: the rows and their keys stay where they are.
    const ReportRow& row = rows[i];
    if (!HasValues(row)) continue;
    if (!balanced && !row.hasAdvMapAmount && row.level && *row.level >= 1 && *row.level <= 7) {
      Add(warnings, rows, i, kNoAdvMapAmount);
    }
    if (row.aiValueKept && row.aiValue == 0) Add(warnings, rows, i, kKeptZero);
    const std::optional<std::int32_t> base = AiValueAfter(row);
    if (!base) continue;
    for (const std::string& name : row.upgrades) {
      const std::optional<std::string_view> key = UpgradeKey(name);
      const auto found = key ? byKey.find(*key) : byKey.end();
      if (found == byKey.end() || found->second == i) continue;
      const std::optional<std::int32_t> upgrade = AiValueAfter(rows[found->second]);
      if (!upgrade || *upgrade >= *base) continue;
      Add(warnings, rows, i,
          "its upgrade " + name + " has a lower \"aiValue\" after the run (" +
              std::to_string(*upgrade) + ") than it (" + std::to_string(*base) +
              "): VCMI's AI prefers the higher value and would not upgrade");
    }
  }
  return warnings;
}

std::size_t WarningCount(const std::vector<ReportRow>& rows) {
  std::size_t count = 0;
  for (const ReportRow& row : rows) count += row.warnings.size();
  return count;
}

}  // namespace quilvex::cli
