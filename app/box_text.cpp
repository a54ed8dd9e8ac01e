#include "app/box_text.h"

#include <string>

namespace quilvex::app {

std::string BoxText(const std::string& text, const std::string& details) {
  if (details.empty()) return text;
  std::string box = text + "\n\n";
  std::size_t start = 0;
  std::size_t shown = 0;
  while (shown < kBoxDetailLines) {
    const std::size_t end = details.find('\n', start);
    box.append(details, start, end == std::string::npos ? std::string::npos : end - start);
    ++shown;
    if (end == std::string::npos) return box;
    box += '\n';
    start = end + 1;
  }
  if (start == details.size()) return box;  // only the final line break was left
  // A final line break ends the last line; it starts no further one.
  const std::size_t end = details.back() == '\n' ? details.size() - 1 : details.size();
  std::size_t more = 1;
  for (std::size_t i = start; i < end; ++i) more += details[i] == '\n' ? 1 : 0;
  return box + "(and " + std::to_string(more) + (more == 1 ? " more line)" : " more lines)");
}

}  // namespace quilvex::app
