#include "cli/runner_text.h"

namespace quilvex::cli {

std::string RunnerSafe(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    safe += c;
    // Every "::" anywhere: a line may be led by white space of any kind the
    // runner trims, Unicode's too, so a line's start is not looked for.
    if (c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
      safe += "\\x3A";
      ++i;
    } else if (c == '#' && text.substr(i + 1, 2) == "#[") {
      safe += "\\x23[";
      i += 2;
    }
  }
  return safe;
}

}  // namespace quilvex::cli
