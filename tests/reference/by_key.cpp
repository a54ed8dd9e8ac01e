/*
 * Turns a call by key name, or a call of a run stage without a walk, into a call of the overload
 * that takes a KeyWalk. The walk is built inside each call and dropped at its end, so nothing is
 * carried from one call to the next, and a text that one call has rewritten is walked afresh by
 * the next.
 */
#include "tests/reference/by_key.h"

#include <stdexcept>
#include <string>

#include "engine/nothing_to_compute.h"
#include "engine/run_keys.h"
#include "engine/text_run.h"
#include "text/key_walk.h"
#include "text/writers.h"

namespace quilvex {
namespace {

// A walk of one key over text; the set lives as long as the walk uses it, and
// keeps its own view of the key.
struct OneKey {
  // The key is checked while set is being initialised, so a malformed key throws before the text
  // is walked.
  explicit OneKey(const CreatureText& text, std::string_view key)
      : set(Checked(key)), walk(WalkKeys(text, set)) {}

  // The key comes by reference because the returned span points at the caller's string_view object
  // itself; taken by value, it would be gone on return. The span is good only while that object
  // lives.
  static std::span<const std::string_view> Checked(const std::string_view& key) {
    if (!IsQuotedName(key)) {
      throw std::invalid_argument("not a key of the usual quoted form: " + std::string(key));
    }
    return std::span<const std::string_view>(&key, 1);
  }

  // Members are initialised in the order they are declared, and walk is built from set, so set
  // must stay first.
  KeySet set;
  KeyWalk walk;
};

}  // namespace

std::optional<ValueLine> FindValueLine(const CreatureText& text, std::string_view key) {
  OneKey one(text, key);
  // The 0 here and in the functions below is the key's place in its set of one.
  return FindValueLine(text, one.walk, 0);
}

std::int32_t ReadKeyValue(const CreatureText& text, std::string_view key) {
  OneKey one(text, key);
  return ReadKeyValue(text, one.walk, 0);
}

// A malformed key raises an exception here; it does not count as an absent key.
bool HasKey(const CreatureText& text, std::string_view key) {
  OneKey one(text, key);
  return HasKey(text, one.walk, 0);
}

bool HasKeyLine(const CreatureText& text, std::string_view key) {
  OneKey one(text, key);
  return HasKeyLine(text, one.walk, 0);
}

std::int32_t ReadBlockVal(const CreatureText& text, std::string_view key) {
  OneKey one(text, key);
  return ReadBlockVal(text, one.walk, 0);
}

// The out-values come as max, then min, while WriteMinMax takes min, then max. All are
// std::int32_t, so the compiler would not notice a swap.
std::int32_t ReadMinMax(const CreatureText& text, std::string_view key, std::int32_t& max,
                        std::int32_t& min) {
  OneKey one(text, key);
  return ReadMinMax(text, one.walk, 0, max, min);
}

std::optional<Pin> FindPin(const CreatureText& text, std::string_view key) {
  OneKey one(text, key);
  return FindPin(text, one.walk, 0);
}

std::optional<std::int32_t> WriteKeyValue(CreatureText& text, std::string_view key,
                                          std::int32_t value) {
  OneKey one(text, key);
  return WriteKeyValue(text, one.walk, 0, value);
}

std::optional<ValueLine> WriteKeyValueLine(CreatureText& text, std::string_view key,
                                           std::int32_t value) {
  OneKey one(text, key);
  return WriteKeyValueLine(text, one.walk, 0, value);
}

void WriteMinMax(CreatureText& text, std::string_view key, std::int32_t min, std::int32_t max) {
  OneKey one(text, key);
  WriteMinMax(text, one.walk, 0, min, max);
}

std::vector<bool> HasKeys(const CreatureText& text, std::span<const std::string_view> keys) {
  // Checks all keys before the walk, so one malformed key stops the call with no partial answer;
  // the returned spans are not needed.
  for (const std::string_view key : keys) OneKey::Checked(key);
  const KeySet set(keys);
  KeyWalk walk = WalkKeys(text, set);
  std::vector<bool> found;
  // The walk is asked by position in keys, so found[k] answers for keys[k], a repeated key gets an
  // answer at each of its places, and no keys give an empty vector.
  for (std::size_t k = 0; k < keys.size(); ++k) found.push_back(HasKey(text, walk, k));
  return found;
}

RunResult RunCreatureText(CreatureText& text, bool balance) {
  KeyWalk walk = WalkRunKeys(text);
  return RunCreatureText(text, balance, walk);
}

KeptValues FindKeptValues(const CreatureText& text) {
  KeyWalk walk = WalkRunKeys(text);
  return FindKeptValues(text, walk);
}

// kept is passed on as given: a caller that leaves it out gets an empty KeptValues, not the result
// of FindKeptValues on this text.
std::variant<WrittenValues, Refusal> UpdateValues(CreatureText& text, const CreatureStats& stats,
                                                  std::int32_t speed, const AbilityFlags& flags,
                                                  const KeptValues& kept) {
  KeyWalk walk = WalkRunKeys(text);
  return UpdateValues(text, walk, stats, speed, flags, kept);
}

ValuePair ApplyAbilityBonuses(const CreatureText& text, ValuePair values) {
  KeyWalk walk = WalkRunKeys(text);
  return ApplyAbilityBonuses(text, walk, values);
}

std::variant<DamageRange, Refusal> WorkingDamage(const CreatureText& text,
                                                 const CreatureStats& stats,
                                                 const AbilityFlags& flags) {
  KeyWalk walk = WalkRunKeys(text);
  return WorkingDamage(text, walk, stats, flags);
}

Reductions ReadReductions(const CreatureText& text, const AbilityFlags& flags) {
  KeyWalk walk = WalkRunKeys(text);
  return ReadReductions(text, walk, flags);
}

// The adjusted stats are the return value, and the caller's stats stay as they were. A caller that
// goes on to UpdateValues must pass the returned ones to work with them.
CreatureStats BalanceStats(CreatureText& text, const CreatureStats& stats) {
  KeyWalk walk = WalkRunKeys(text);
  return BalanceStats(text, walk, stats);
}

std::optional<AmountRange> SetAdvMapAmount(CreatureText& text, std::int32_t level) {
  KeyWalk walk = WalkRunKeys(text);
  return SetAdvMapAmount(text, walk, level);
}

std::optional<RunResult> NothingToCompute(const CreatureText& text, const MemberScan& scan) {
  KeyWalk walk = WalkRunKeys(text);
  // The overload takes its scan as an optional that may start empty. Here it starts filled, with a
  // copy, so the caller's const scan is not touched.
  std::optional<MemberScan> given = scan;
  return NothingToCompute(text, walk, given);
}

}  // namespace quilvex
