// The "upgrades" list of each creature of a creature file, read with the JSON
// reader rather than by lines: a list may spread over lines, hold comments, or
// stand on the line of another key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quilvex {

// A member of a creature file's top object whose value is an object (a
// creature, or a patch of one), with the names its "upgrades" list holds.
// key "" stands for the top object itself, when it holds values that are no
// objects (a file that is one creature without a key: its "level", its
// "upgrades"); it then comes first.
struct CreatureUpgrades {
  std::string key;
  std::vector<std::string> upgrades;
};

// The members of the creature file's text, in the file's order. A text that
// is not JSON (with comments and trailing commas) gives the members read
// before the fault. Raises nothing.
std::vector<CreatureUpgrades> ReadUpgrades(std::string_view bytes);

// What a report's rows need of a processed file's members: ReadUpgrades' members
// where the text may hold an "upgrades" list, else only the keys that tell a
// creature, read without the JSON reader: for a file of one creature
// (oneCreature) the same as ReadUpgrades, for a file of several nothing, since
// each creature's row takes its member's key from the run and holds no list.
std::vector<CreatureUpgrades> UpgradesForRows(std::string_view bytes, bool oneCreature);

}  // namespace quilvex
