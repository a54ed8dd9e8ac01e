// One creature file held as its lines. Each line keeps the break that ended it
// in the file (CR LF, LF, a lone CR, or none for a last line without one), so a
// text that no writer touched joins back into exactly the bytes it came from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quilvex {

struct Line {
  std::string text;  // the line without its break
  std::string eol;   // "\r\n", "\n", "\r" or ""

  bool operator==(const Line&) const = default;
};

struct CreatureText {
  std::vector<Line> lines;
};

// Splits bytes into lines at CR LF, LF and lone CR.
CreatureText ParseCreatureText(std::string_view bytes);

// Returns the bytes of the text: every line followed by its own break.
std::string JoinCreatureText(const CreatureText& text);

inline std::size_t LineCount(const CreatureText& text) { return text.lines.size(); }

inline const std::string& LineAt(const CreatureText& text, std::size_t i) {
  return text.lines[i].text;
}

// Sets the text of line i; its break and all other lines stay as they were.
inline void ReplaceLine(CreatureText& text, std::size_t i, std::string line) {
  text.lines[i].text = std::move(line);
}

}  // namespace quilvex
