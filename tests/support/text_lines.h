// A creature text built from lines, and back, for tests that speak in lines.
#pragma once

#include <string>
#include <vector>

#include "text/creature_text.h"

namespace quilvex::testing {

// A text of these lines, each ended by LF.
inline CreatureText Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  return ParseCreatureText(std::move(bytes));
}

// The lines of text without their breaks.
inline std::vector<std::string> TextLines(const CreatureText& text) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < LineCount(text); ++i) lines.emplace_back(LineAt(text, i));
  return lines;
}

}  // namespace quilvex::testing
