/*
 * Answers quoted names from one shared walk of the text and other keys by single lookups, each
 * result landing at its key's index.
 */
#include "text/has_keys.h"

#include "text/key_walk.h"
#include "text/readers.h"

namespace quilvex {

std::vector<bool> HasKeys(const CreatureText& text, std::span<const std::string_view> keys) {
  std::vector<bool> found(keys.size(), false);
  std::vector<std::string_view> quoted;
  std::vector<std::size_t> from;  // the index in keys of each quoted key
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (IsQuotedName(keys[k])) {
      quoted.push_back(keys[k]);
      from.push_back(k);
    } else {
      found[k] = HasKey(text, keys[k]);
    }
  }
  if (quoted.empty()) return found;
  // The walk keeps a pointer to this set, so the set must outlive it.
  const KeySet set(quoted);
  const KeyWalk walk = WalkKeys(text, set);
  // If only keys[1] is quoted, from is {1} and q = 0 fills found[1].
  for (std::size_t q = 0; q < quoted.size(); ++q) found[from[q]] = HasKey(text, walk, q);
  return found;
}

}  // namespace quilvex
