#include "text/has_keys.h"

#include <cstring>
#include <unordered_map>

#include "text/readers.h"
#include "text/text_ops.h"

namespace quilvex {
namespace {

// A key of the usual form, a double quote, bytes without one, a double quote,
// can only occur on a line between two double quotes that follow each other,
// so one walk over a line's quotes finds every such key on it.
bool IsQuotedName(std::string_view key) {
  return key.size() >= 2 && key.front() == '"' && key.back() == '"' &&
         key.substr(1, key.size() - 2).find('"') == std::string_view::npos;
}

struct Name {
  std::vector<std::size_t> keys;  // indexes of the keys with this name
  std::size_t firstOnLine = 0;    // position of its first occurrence on the current line
};

}  // namespace

std::vector<bool> HasKeys(const CreatureText& text, std::span<const std::string_view> keys) {
  std::vector<bool> found(keys.size(), false);
  std::unordered_map<std::string_view, std::size_t> byName;
  std::vector<Name> names;
  std::vector<bool> lengthAsked;  // inner lengths of the names, to skip most lookups
  std::size_t left = 0;           // names not yet found
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!IsQuotedName(keys[k])) {
      found[k] = HasKey(text, keys[k]);
      continue;
    }
    const std::string_view inner = keys[k].substr(1, keys[k].size() - 2);
    const auto [it, added] = byName.try_emplace(inner, names.size());
    if (added) {
      names.push_back({});
      ++left;
      if (lengthAsked.size() <= inner.size()) lengthAsked.resize(inner.size() + 1, false);
      lengthAsked[inner.size()] = true;
    }
    names[it->second].keys.push_back(k);
  }

  std::vector<std::size_t> onLine;
  for (std::size_t i = NextLineWith(text, 0, "\""); i < LineCount(text) && left > 0;
       i = NextLineWith(text, i + 1, "\"")) {
    const std::string_view line = LineAt(text, i);
    std::size_t type = 0;  // position of "type" on the line, 0 when absent
    onLine.clear();
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* open = static_cast<const char*>(std::memchr(begin, '"', line.size()));
    while (open != nullptr && open + 1 < end) {
      const char* close = static_cast<const char*>(std::memchr(open + 1, '"', end - open - 1));
      if (close == nullptr) break;
      const std::string_view inner(open + 1, static_cast<std::size_t>(close - open - 1));
      const std::size_t position = static_cast<std::size_t>(open - begin) + 1;
      if (type == 0 && inner == "type") type = position;
      if (inner.size() < lengthAsked.size() && lengthAsked[inner.size()]) {
        const auto it = byName.find(inner);
        if (it != byName.end() && names[it->second].firstOnLine == 0) {
          names[it->second].firstOnLine = position;
          onLine.push_back(it->second);
        }
      }
      open = close;
    }
    if (onLine.empty()) continue;
    const std::size_t backslash = Pos("\\", line);
    const std::size_t comment = Pos("//", line);
    for (std::size_t n : onLine) {
      Name& name = names[n];
      const std::size_t a = name.firstOnLine;
      name.firstOnLine = 0;
      const bool counts =
          a > type && (backslash == 0 || backslash > a) && (comment == 0 || comment > a);
      if (!counts || found[name.keys.front()]) continue;
      for (std::size_t k : name.keys) found[k] = true;
      --left;
    }
  }
  return found;
}

}  // namespace quilvex
