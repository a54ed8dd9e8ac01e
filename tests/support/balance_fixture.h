// A creature in the usual layout, built from the figures that balancing clamps.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace quilvex::test {

struct Figures {
  std::int32_t attack;
  std::int32_t defense;
  std::int32_t hitPoints;
  std::int32_t damageMin;
  std::int32_t damageMax;

  bool operator==(const Figures&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Figures& f) {
  return out << "{attack " << f.attack << ", defense " << f.defense << ", hitPoints " << f.hitPoints
             << ", damage " << f.damageMin << "-" << f.damageMax << "}";
}

// The lines of a creature of level with figures, its damage and adventure-map
// amount blocks laid out over five lines each.
inline std::vector<std::string> BalanceCreatureLines(std::int32_t level, const Figures& f,
                                                     bool upgrades = false) {
  const auto n = [](std::int32_t value) { return std::to_string(value); };
  std::vector<std::string> lines = {
      "{",
      "\t\"level\" : " + n(level) + ",",
      "\t\"hitPoints\" : " + n(f.hitPoints) + ",",
      "\t\"attack\" : " + n(f.attack) + ",",
      "\t\"defense\" : " + n(f.defense) + ",",
      "\t\"speed\" : 5,",
      "\t\"damage\" :",
      "\t{",
      "\t\t\"min\" : " + n(f.damageMin) + ",",
      "\t\t\"max\" : " + n(f.damageMax),
      "\t},",
      "\t\"advMapAmount\" :",
      "\t{",
      "\t\t\"min\" : 1,",
      "\t\t\"max\" : 99",
      "\t},",
      "\t\"fightValue\" : 100,",
      "\t\"aiValue\" : 100",
      "}",
  };
  if (upgrades) lines.insert(lines.begin() + 16, "\t\"upgrades\" : [ \"knight\" ],");
  return lines;
}

}  // namespace quilvex::test
