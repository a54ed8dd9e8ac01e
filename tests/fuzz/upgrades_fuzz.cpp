// What a report's rows take of a file of one creature, over any text: the
// same members as the JSON reader gives, whether the quick scan or the
// reader found them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/creature_upgrades.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<quilvex::CreatureUpgrades> quick = quilvex::UpgradesForRows(text, true);
  const std::vector<quilvex::CreatureUpgrades> read = quilvex::ReadUpgrades(text);
  bool same = quick.size() == read.size();
  for (std::size_t i = 0; same && i < quick.size(); ++i) {
    same = quick[i].key == read[i].key && quick[i].upgrades == read[i].upgrades;
  }
  quilvex::fuzz::Check(same, "the rows' members are the reader's", text.substr(0, 200));
  return 0;
}
