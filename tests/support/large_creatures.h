// Large and odd creature files, built in memory, for the large-file tests and
// benchmarks. Each is a valid single creature, so a run reads every figure and
// goes on to rewrite its values.
#pragma once

#include <cstddef>
#include <string>

namespace quilvex::test {

// The eleven ability keys a run tests, without their quotes.
inline constexpr const char* kAbilityNames[] = {"TWO_HEX_BREATH_ATTACK",
                                                "THREE_HEADED_ATTACK",
                                                "ATTACKS_ALL_ADJACENT",
                                                "ADDITIONAL_ATTACK",
                                                "ACID_BREATH",
                                                "POISON",
                                                "DOUBLE_DAMAGE_CHANCE",
                                                "ALWAYS_MINIMUM_DAMAGE",
                                                "ALWAYS_MAXIMUM_DAMAGE",
                                                "ENEMY_DEFENCE_REDUCTION",
                                                "GENERAL_ATTACK_REDUCTION"};
inline constexpr std::size_t kAbilityCount = sizeof kAbilityNames / sizeof kAbilityNames[0];

// About `bytes` of a usual creature: its figures, then abilities laid out one
// block per entry over several lines, as mods write them.
inline std::string ManyAbilityBlocks(std::size_t bytes) {
  std::string text =
      "{\n\t\"level\" : 5,\n\t\"hitPoints\" : 90,\n\t\"attack\" : 15,\n\t\"defense\" : 14,\n"
      "\t\"speed\" : 7,\n\t\"damage\" :\n\t{\n\t\t\"min\" : 10,\n\t\t\"max\" : 20\n\t},\n"
      "\t\"advMapAmount\" : { \"min\" : 2, \"max\" : 8 },\n\t\"fightValue\" : 1000,\n"
      "\t\"aiValue\" : 1200,\n\t\"abilities\" :\n\t{\n";
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += "\t\t\"bonus" + std::to_string(i) + "\" :\n\t\t{\n\t\t\t\"type\" : \"" +
            kAbilityNames[i % kAbilityCount] + "\",\n\t\t\t\"val\" : " + std::to_string(i % 50) +
            "\n\t\t},\n";
  }
  text += "\t\t\"last\" : { \"type\" : \"FLYING\" }\n\t}\n}\n";
  return text;
}

// The whole creature on a single line of about `bytes`, most of it a description.
inline std::string OneLongLine(std::size_t bytes) {
  std::string text =
      "{ \"level\" : 5, \"hitPoints\" : 90, \"attack\" : 15, \"defense\" : 14, \"speed\" : 7, "
      "\"abilities\" : { \"p\" : { \"type\" : \"POISON\", \"val\" : 30 }, \"q\" : {} }, "
      "\"description\" : \"";
  const std::string tail =
      "\", \"damage\" : { \"min\" : 10, \"max\" : 20 }, \"advMapAmount\" : { \"min\" : 2, "
      "\"max\" : 8 }, \"fightValue\" : 1000, \"aiValue\" : 1200 }";
  while (text.size() + tail.size() < bytes) text += "A long tale of the creature. ";
  return text + tail;
}

// `lines` lines, each holding an ability key, and no closing brace but on the
// last line: every ability line opens a block that reaches the end of the file.
inline std::string AbilityKeyOnEveryLine(std::size_t lines) {
  std::string text =
      "{ \"type\" : \"POISON\", \"level\" : 5,\n"
      "\"hitPoints\" : 90, \"type\" : \"ACID_BREATH\",\n"
      "\"attack\" : 15, \"type\" : \"DOUBLE_DAMAGE_CHANCE\",\n"
      "\"defense\" : 14, \"type\" : \"ENEMY_DEFENCE_REDUCTION\",\n"
      "\"speed\" : 7, \"type\" : \"GENERAL_ATTACK_REDUCTION\",\n"
      "\"damage\" : { \"min\" : 10, \"max\" : 20, \"type\" : \"POISON\",\n"
      "\"advMapAmount\" : { \"min\" : 2, \"max\" : 8, \"type\" : \"POISON\",\n"
      "\"fightValue\" : 1000, \"type\" : \"POISON\",\n"
      "\"aiValue\" : 1200, \"type\" : \"POISON\",\n";
  for (std::size_t i = 9; i + 1 < lines; ++i) {
    text += "\t\t\"type\" : \"" + std::string(kAbilityNames[i % kAbilityCount]) + "\",\n";
  }
  return text + "\t\t\"type\" : \"POISON\" }\n";
}

// `lines` lines, each holding the key of a min/max block, with the subkeys only
// at the very end: every key line's search for "max" and "min" runs to the end.
inline std::string BlockKeyOnEveryLine(const std::string& key, std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i + 2 < lines; ++i) text += "\t\"" + key + "\" : {\n";
  return text + "\t\"min\" : 1,\n\t\"max\" : 3 }\n";
}

}  // namespace quilvex::test
