// Small creature files for the run tests, in the layout VCMI mods use.
#pragma once

#include <string>
#include <vector>

namespace quilvex::test {

// The lines of a typical small creature; join them with any line break.
inline std::vector<std::string> CreatureLines() {
  return {
      "{",
      "\t\"level\" : 1,",
      "\t\"hitPoints\" : 10,",
      "\t\"attack\" : 4,",
      "\t\"defense\" : 5,",
      "\t\"speed\" : 4,",
      "\t\"damage\" :",
      "\t{",
      "\t\t\"min\" : 1,",
      "\t\t\"max\" : 3",
      "\t},",
      "\t\"advMapAmount\" : { \"min\" : 10, \"max\" : 40 },",
      "\t\"fightValue\" : 100,",
      "\t\"aiValue\" : 100",
      "}",
  };
}

inline std::string Join(const std::vector<std::string>& lines, const std::string& eol = "\n",
                        bool finalBreak = true) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bytes += lines[i];
    if (finalBreak || i + 1 < lines.size()) bytes += eol;
  }
  return bytes;
}

// The creature with the line that holds `key` replaced by `replacement`.
inline std::vector<std::string> CreatureWith(const std::string& key,
                                             const std::string& replacement) {
  std::vector<std::string> lines = CreatureLines();
  for (std::string& line : lines) {
    if (line.find(key) != std::string::npos) {
      line = replacement;
      break;
    }
  }
  return lines;
}

// Files with nothing to compute: a patch of another mod's creature that changes
// only its sounds (its "attack" is a sound file), a piece of a creature defined
// in another file, and the typical creature keeping both its values by hand.
inline std::string SoundPatch() {
  return Join({"{", "\t\"fairy-town:ftFairy1\" : {",
               "\t\t\"sound\" : { \"attack\" : \"FAERATTK.wav\" }", "\t}", "}"});
}
inline std::string CreaturePiece() {
  return Join({"{", "\t\"angel\" : { \"name\" : { \"singular\" : \"Angel\" } }", "}"});
}
inline std::string BothValuesKept() {
  std::vector<std::string> lines = CreatureLines();
  lines[12] = "\t\"fightValue\" : 300, // keep";
  lines[13] = "\t\"aiValue\" : 20000 // keep";
  return Join(lines);
}

// The creature with its "attack" value on the line after the key (line 4 holds
// `"attack":`, line 5 `3,`): the layout that makes a run raise.
inline std::string WrongLayoutCreature() {
  std::vector<std::string> lines = CreatureWith("\"attack\"", "\t\"attack\":");
  lines.insert(lines.begin() + 4, "\t3,");
  return Join(lines);
}

}  // namespace quilvex::test
