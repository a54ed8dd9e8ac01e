#include "text/byte_search.h"

#include <string.h>

#include <algorithm>
#include <cstring>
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

const char* FindByte(const char* from, const char* to, char c) {
  if (from >= to) return nullptr;
  return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(to - from)));
}

}  // namespace quilvex
