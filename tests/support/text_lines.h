// A creature text built from lines, and back, for tests that speak in lines.
#pragma once

#include <string>
#include <vector>

#include "text/creature_text.h"

namespace quilvex::test {

// A text of these lines, each ended by LF.
inline CreatureText Lines(const std::vector<std::string>& lines) {
  CreatureText text;
  for (const std::string& line : lines) text.lines.push_back({line, "\n"});
  return text;
}

// The lines of text without their breaks.
inline std::vector<std::string> TextLines(const CreatureText& text) {
  std::vector<std::string> lines;
  for (const Line& line : text.lines) lines.push_back(line.text);
  return lines;
}

}  // namespace quilvex::test
