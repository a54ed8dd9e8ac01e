#include "engine/run_keys.h"

#include <string>
#include <string_view>
#include <vector>

namespace quilvex {
namespace {

// The bonus table names its abilities without quotes; the keys have them. Made
// during program start-up, before any creature is read, and only read afterwards.
const std::vector<std::string> kQuotedBonusKeys = [] {
  std::vector<std::string> quoted;
  for (const AbilityBonus& row : AbilityBonuses) quoted.push_back("\"" + std::string(row.name) + "\"");
  return quoted;
}();

const std::vector<std::string_view> kRunKeyList = [] {
  std::vector<std::string_view> keys = {"\"level\"",  "\"hitPoints\"", "\"attack\"",
                                        "\"defense\"", "\"speed\"",     "\"damage\"",
                                        "\"aiValue\"", "\"fightValue\"", "\"advMapAmount\"",
                                        "\"upgrades\"", "\"type\""};
  for (const AbilityFlagKey& row : AbilityFlagKeys) keys.push_back(row.key);
  for (const std::string& key : kQuotedBonusKeys) keys.push_back(key);
  return keys;
}();

const KeySet kRunKeys(kRunKeyList);

}  // namespace

const KeySet& RunKeys() { return kRunKeys; }

std::string_view KeyName(std::size_t k) {
  const std::string_view key = RunKeys().key(k);
  return key.substr(1, key.size() - 2);
}

std::size_t PresentLine(const CreatureText& text, KeyWalk& walk, std::size_t k) {
  Refresh(walk, text);
  const std::size_t line = walk.Of(k).present;
  return line == kNoLine ? 0 : line + 1;
}

}  // namespace quilvex
