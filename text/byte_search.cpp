#include "text/byte_search.h"

#include <string.h>

#include <algorithm>
#include <functional>

namespace quilvex {

const char* FindBytes(const char* haystack, std::size_t n, std::string_view needle) {
#ifdef _WIN32
  // Windows' C library has no memmem; a Horspool searcher skips ahead the same way.
  const char* end = haystack + n;
  const char* at =
      std::search(haystack, end, std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
  return at == end ? nullptr : at;
#else
  return static_cast<const char*>(::memmem(haystack, n, needle.data(), needle.size()));
#endif
}

}  // namespace quilvex
