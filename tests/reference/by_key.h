// The readers, writers and run stages asked by a key's name, for tests: each
// walks the text for that one key (or for the run's keys) and reads through the
// walk, as production does, so a test can ask about any key of the usual
// quoted form without a key table. A key of another form is a test's mistake:
// it raises std::invalid_argument.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/ability_bonuses.h"
#include "engine/balancing.h"
#include "engine/change_report.h"
#include "engine/creature_stats.h"
#include "engine/damage_effects.h"
#include "engine/reduction_fractions.h"
#include "engine/value_update.h"
#include "text/creature_text.h"
#include "text/member_scan.h"
#include "text/readers.h"
#include "text/value_pins.h"

namespace quilvex {

std::optional<ValueLine> FindValueLine(const CreatureText& text, std::string_view key);
std::int32_t ReadKeyValue(const CreatureText& text, std::string_view key);
bool HasKey(const CreatureText& text, std::string_view key);
bool HasKeyLine(const CreatureText& text, std::string_view key);
std::int32_t ReadBlockVal(const CreatureText& text, std::string_view key);
std::int32_t ReadMinMax(const CreatureText& text, std::string_view key, std::int32_t& max,
                        std::int32_t& min);
std::optional<Pin> FindPin(const CreatureText& text, std::string_view key);
std::optional<std::int32_t> WriteKeyValue(CreatureText& text, std::string_view key,
                                          std::int32_t value);
std::optional<ValueLine> WriteKeyValueLine(CreatureText& text, std::string_view key,
                                           std::int32_t value);
void WriteMinMax(CreatureText& text, std::string_view key, std::int32_t min, std::int32_t max);
// HasKey for each key in order, from one walk of them all.
std::vector<bool> HasKeys(const CreatureText& text, std::span<const std::string_view> keys);

// The run's stages, each with a walk of RunKeys() of its own.
RunResult RunCreatureText(CreatureText& text, bool balance);
KeptValues FindKeptValues(const CreatureText& text);
std::variant<WrittenValues, Refusal> UpdateValues(CreatureText& text, const CreatureStats& stats,
                                                  std::int32_t speed, const AbilityFlags& flags,
                                                  const KeptValues& kept = {});
ValuePair ApplyAbilityBonuses(const CreatureText& text, ValuePair values);
std::variant<DamageRange, Refusal> WorkingDamage(const CreatureText& text,
                                                 const CreatureStats& stats,
                                                 const AbilityFlags& flags);
Reductions ReadReductions(const CreatureText& text, const AbilityFlags& flags);
CreatureStats BalanceStats(CreatureText& text, const CreatureStats& stats);
std::optional<AmountRange> SetAdvMapAmount(CreatureText& text, std::int32_t level);
std::optional<RunResult> NothingToCompute(const CreatureText& text, const MemberScan& scan);

}  // namespace quilvex
