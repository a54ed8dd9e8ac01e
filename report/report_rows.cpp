#include "report/report_rows.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <tuple>

#include "engine/mod_files.h"
#include "text/text_errors.h"

namespace quilvex::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, kRowStatusCount> kStatusTexts = {
    "up to date", "would change",       "within tolerance", "changed", "kept",
    "refused",    "nothing to compute", "not reached"};

constexpr std::array<const char*, kFlagCount> kFlagTexts = {
    "aiValue far from its figures", "aiValue 0", "no advMapAmount", "level outside 1-7"};

// Stored more than 3 times the computed one, or less than a third of it.
constexpr std::int64_t kFarFactor = 3;

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

// GitHub reads a path against the checkout, with forward slashes.
std::string AnnotatedPath(const fs::path& path) {
  fs::path shown = path.lexically_normal();
  if (path.is_absolute()) {
    std::error_code error;
    const fs::path relative = path.lexically_relative(fs::current_path(error));
    if (!error && !relative.empty() && *relative.begin() != "..") shown = relative;
  }
  const std::u8string text = shown.generic_u8string();
  return std::string(text.begin(), text.end());
}

std::string CreatureOfFile(std::string_view name) {
  constexpr std::string_view kJson = ".json";
  if (name.size() > kJson.size() && name.ends_with(kJson)) name.remove_suffix(kJson.size());
  return std::string(name);
}

ReportRow FileRow(const fs::path& path) {
  ReportRow row;
  row.file = ShownPath(path);
  if (path.has_parent_path() || path.has_root_path()) {
    row.annotatedPath = AnnotatedPath(path);
    row.creature = CreatureOfFile(ShownPath(path.filename()));
  } else {
    // A name alone, as a batch in the working folder gives each file, is
    // already normal and is its own file name.
#ifdef _WIN32
    const std::u8string text = path.u8string();
    row.annotatedPath.assign(text.begin(), text.end());
#else
    row.annotatedPath = path.native();
#endif
    row.creature = CreatureOfFile(row.file);
  }
  return row;
}

bool Changes(const std::optional<ValueChange>& value) {
  return value && !value->kept && value->before != value->after;
}

std::vector<Flag> FlagsOf(const ReportRow& row, const ChangeReport& changes) {
  std::vector<Flag> flags;
  if (row.aiValue && row.aiValueComputed && *row.aiValueComputed > 0) {
    const std::int64_t stored = *row.aiValue;
    const std::int64_t computed = *row.aiValueComputed;
    if (stored > kFarFactor * computed || kFarFactor * stored < computed) {
      flags.push_back(Flag::kFarFromFigures);
    }
  }
  if (row.aiValue == 0 || row.aiValueComputed == 0) flags.push_back(Flag::kAiValueZero);
  // A creature left alone for keeping both values was never read: nothing is
  // known of its level or its block.
  if (!row.level) return flags;
  if (!changes.hasAdvMapAmount) flags.push_back(Flag::kNoAdvMapAmount);
  if (*row.level < 1 || *row.level > 7) flags.push_back(Flag::kLevelOutside);
  return flags;
}

void FillValues(ReportRow& row, const ChangeReport& changes, RunKind kind) {
  if (changes.level != -1) row.level = changes.level;  // -1: the figures were not read
  for (const auto& [value, stored, computed, name] :
       {std::tuple{&changes.fightValue, &row.fightValue, &row.fightValueComputed, "fightValue"},
        std::tuple{&changes.aiValue, &row.aiValue, &row.aiValueComputed, "aiValue"}}) {
    if (!*value) continue;
    *stored = (*value)->before;
    // A kept line holds the modder's number; one that holds none has nothing to
    // compare (its "after" is a mere 0).
    if (!(*value)->kept || (*value)->before) *computed = (*value)->after;
    if ((*value)->line != 0) row.line = (*value)->line;
    if ((*value)->kept) {
      row.notes.push_back(std::string(name) + " " +
                          ((*value)->before ? std::to_string(*(*value)->before) + " " : "") +
                          "kept");
    }
  }
  if (Changes(changes.aiValue)) {
    row.changedLine = changes.aiValue->line;
  } else if (Changes(changes.fightValue)) {
    row.changedLine = changes.fightValue->line;
  }
  if (row.changedLine == 0 || (!Changes(changes.aiValue) && !Changes(changes.fightValue))) {
    row.changedLine = row.line;
  }
  const bool kept = (changes.fightValue && changes.fightValue->kept) ||
                    (changes.aiValue && changes.aiValue->kept);
  if (changes.textChanged) {
    row.status = kind == RunKind::kWrite ? RowStatus::kChanged : RowStatus::kWouldChange;
  } else {
    row.status = kept ? RowStatus::kKept : RowStatus::kUpToDate;
  }
  row.notes.insert(row.notes.end(), changes.warnings.begin(), changes.warnings.end());
  row.warnings = changes.warnings;
  row.flags = FlagsOf(row, changes);
  row.changes = FormatChanges(changes);
  row.figuresChanged = !changes.balanced.empty();
  row.aiValueKept = changes.aiValue && changes.aiValue->kept;
  row.hasAdvMapAmount = changes.hasAdvMapAmount;
  row.breakdown = changes.breakdown;
  row.fightValueLine = changes.fightValue;
  row.aiValueLine = changes.aiValue;
}

// The creature of upgrades that the row stands for: the member of its key, or
// for a file of one creature its only creature, with or without a key.
void FillUpgrades(ReportRow& row, const std::vector<CreatureUpgrades>& upgrades, bool alone) {
  const CreatureUpgrades* found = nullptr;
  for (const CreatureUpgrades& member : upgrades) {
    if (alone ? (member.key.empty() || upgrades.size() == 1) : member.key == row.creature) {
      found = &member;
      break;
    }
  }
  row.key = found != nullptr && !found->key.empty() ? found->key : row.creature;
  if (found != nullptr) row.upgrades = found->upgrades;
}

}  // namespace

const char* StatusText(RowStatus status) { return kStatusTexts[static_cast<std::size_t>(status)]; }

const char* FlagText(Flag flag) { return kFlagTexts[static_cast<std::size_t>(flag)]; }

std::vector<ReportRow> RowsOfRun(const fs::path& path, const RunResult& result, RunKind kind) {
  std::vector<ReportRow> rows;
  if (result.refusal) {
    ReportRow row = FileRow(path);
    if (!result.refusal->creature.empty()) row.creature = result.refusal->creature;
    row.key = row.creature;
    if (result.refusal->line != 0) row.line = result.refusal->line;
    row.changedLine = row.line;
    row.status = result.refusal->kind == RefusalKind::kNothingToCompute
                     ? RowStatus::kNothingToCompute
                     : RowStatus::kRefused;
    row.patchesOnly = !result.refusal->patched.empty();
    row.notes.push_back(result.refusal->reason);
    row.notes.insert(row.notes.end(), result.changes.warnings.begin(),
                     result.changes.warnings.end());
    row.warnings = result.changes.warnings;
    rows.push_back(std::move(row));
    return rows;
  }
  if (result.creatures.empty()) {
    ReportRow row = FileRow(path);
    FillValues(row, result.changes, kind);
    FillUpgrades(row, result.upgrades, true);
    rows.push_back(std::move(row));
    return rows;
  }
  const ReportRow fileRow = FileRow(path);
  rows.reserve(result.creatures.size());
  for (const CreatureChanges& creature : result.creatures) {
    ReportRow row = fileRow;
    row.creature = creature.name;
    row.line = creature.firstLine;
    FillValues(row, creature.changes, kind);
    FillUpgrades(row, result.upgrades, false);
    row.changes.insert(0, creature.name + ": ");
    rows.push_back(std::move(row));
  }
  // What the saves could not keep belongs to the file: its last line tells it,
  // as the report lines do.
  ReportRow& last = rows.back();
  last.notes.insert(last.notes.end(), result.changes.warnings.begin(),
                    result.changes.warnings.end());
  last.warnings.insert(last.warnings.end(), result.changes.warnings.begin(),
                       result.changes.warnings.end());
  return rows;
}

ReportRow StoppedRow(const fs::path& path, const std::exception& error, std::size_t left) {
  // A mod's entry stands for its whole tree; the row names the mod.json at fault.
  const auto* modError = dynamic_cast<const ModError*>(&error);
  ReportRow row = FileRow(modError ? modError->file() : path);
  if (modError) row.line = modError->line();
  if (const auto* textError = dynamic_cast<const TextError*>(&error)) {
    if (textError->place().line != 0) row.line = textError->place().line;
  }
  row.changedLine = row.line;
  row.key = row.creature;
  row.status = RowStatus::kNotReached;
  // A note is one line in every format.
  std::string message = error.what();
  for (char& c : message) {
    if (c == '\n') c = ' ';
  }
  row.notes.push_back("the batch stopped here: " + message);
  if (left > 0) {
    row.notes.push_back(std::to_string(left) +
                        (left == 1 ? " file after it was" : " files after it were") + " not run");
  }
  return row;
}

void AppendNumber(std::string& out, std::int64_t value) {
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void AppendNumber(std::string& out, const std::optional<std::int32_t>& value) {
  if (value) AppendNumber(out, std::int64_t{*value});
}

void AppendRatio(std::string& out, const ReportRow& row) {
  if (!row.aiValue || !row.aiValueComputed || *row.aiValueComputed == 0) return;
  const std::int64_t stored = *row.aiValue;
  const std::int64_t computed = *row.aiValueComputed;
  const bool negative = (stored < 0) != (computed < 0) && stored != 0;
  const std::int64_t n = std::llabs(stored) * 100;
  const std::int64_t d = std::llabs(computed);
  const std::int64_t hundredths = (2 * n + d) / (2 * d);
  char text[32];  // written whole, then appended at once
  char* at = text;
  if (negative) *at++ = '-';
  at = std::to_chars(at, text + sizeof text - 3, hundredths / 100).ptr;
  *at++ = '.';
  *at++ = static_cast<char>('0' + hundredths % 100 / 10);
  *at++ = static_cast<char>('0' + hundredths % 10);
  out.append(text, at);
}

std::optional<std::string> RatioText(const ReportRow& row) {
  std::string text;
  AppendRatio(text, row);
  if (text.empty()) return std::nullopt;
  return text;
}

void AppendNotes(std::string& out, const ReportRow& row) {
  // A separator only once something stands before it, as an empty note has
  // always been joined.
  const std::size_t start = out.size();
  const auto Part = [&](std::string_view part) {
    if (out.size() != start) out += "; ";
    out += part;
  };
  for (const std::string& note : row.notes) Part(note);
  for (const Flag flag : row.flags) Part(FlagText(flag));
}

std::string NotesText(const ReportRow& row) {
  std::string text;
  AppendNotes(text, row);
  return text;
}

bool IsOutlier(const ReportRow& row) { return !row.flags.empty(); }

double Factor(const ReportRow& row) {
  // How many times the larger is the smaller, for one value.
  const auto factor = [](const std::optional<std::int32_t>& stored,
                         const std::optional<std::int32_t>& computed) {
    if (!stored || !computed) return 1.0;
    const double a = std::fabs(static_cast<double>(*stored));
    const double b = std::fabs(static_cast<double>(*computed));
    if (a == b) return 1.0;
    if (std::min(a, b) == 0) return std::numeric_limits<double>::infinity();
    return std::max(a, b) / std::min(a, b);
  };
  return std::max(factor(row.fightValue, row.fightValueComputed),
                  factor(row.aiValue, row.aiValueComputed));
}

bool IsFar(const ReportRow& row) {
  // Exact, in integers.
  const auto far = [](const std::optional<std::int32_t>& stored,
                      const std::optional<std::int32_t>& computed) {
    if (!stored || !computed) return false;
    const std::int64_t a = std::llabs(std::int64_t{*stored});
    const std::int64_t b = std::llabs(std::int64_t{*computed});
    return a > kFarFactor * b || b > kFarFactor * a;
  };
  return far(row.fightValue, row.fightValueComputed) || far(row.aiValue, row.aiValueComputed);
}

bool IsPlotted(const ReportRow& row) { return row.level && row.aiValueComputed.has_value(); }

std::string SummaryText(const std::vector<ReportRow>& rows) {
  std::array<std::size_t, kRowStatusCount> statuses{};
  std::array<std::size_t, kFlagCount> flags{};
  std::size_t outliers = 0;
  for (const ReportRow& row : rows) {
    ++statuses[static_cast<std::size_t>(row.status)];
    for (const Flag flag : row.flags) ++flags[static_cast<std::size_t>(flag)];
    if (IsOutlier(row)) ++outliers;
  }
  std::vector<std::string> counts;
  for (std::size_t i = 0; i < kRowStatusCount; ++i) {
    if (statuses[i] > 0) counts.push_back(std::to_string(statuses[i]) + " " + kStatusTexts[i]);
  }
  std::string text = std::to_string(rows.size()) + (rows.size() == 1 ? " row" : " rows");
  if (!counts.empty()) text += ": " + Join(counts, ", ");
  text += "; " + std::to_string(outliers) + (outliers == 1 ? " outlier" : " outliers");
  std::vector<std::string> flagCounts;
  for (std::size_t i = 0; i < kFlagCount; ++i) {
    if (flags[i] > 0) flagCounts.push_back(kFlagTexts[i] + (": " + std::to_string(flags[i])));
  }
  if (!flagCounts.empty()) text += " (" + Join(flagCounts, ", ") + ")";
  return text;
}

}  // namespace quilvex::cli
