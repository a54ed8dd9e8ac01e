#include "engine/text_kind.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace quilvex {
namespace {

// Enough bytes to tell text from binary data: a text editor writes no NUL byte.
constexpr std::size_t kSniffBytes = 4096;

Refusal SaveAsUtf8(const char* encoding) {
  return Refusal{std::string("the file is ") + encoding + " text; save it as UTF-8"};
}

}  // namespace

std::optional<Refusal> RefuseUnreadableText(std::string_view bytes) {
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
      bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    return SaveAsUtf8("UTF-32");
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return SaveAsUtf8("UTF-16");
  const std::string_view start = bytes.substr(0, kSniffBytes);
  // Text has no NUL at all, and the library finds that out fastest.
  const void* firstNul =
      start.empty() ? nullptr : std::memchr(start.data(), '\0', start.size());
  if (firstNul == nullptr) return std::nullopt;
  std::size_t nuls[2] = {0, 0};  // at even and at odd offsets
  for (std::size_t i = static_cast<std::size_t>(static_cast<const char*>(firstNul) - start.data());
       i < start.size(); ++i) {
    if (start[i] == '\0') ++nuls[i % 2];
  }
  // JSON is mostly ASCII, so UTF-16 without a mark has a NUL in most of the
  // high (or low) bytes of its pairs and none in the others.
  const std::size_t pairs = start.size() / 2;
  for (int high = 0; high < 2; ++high) {
    if (nuls[1 - high] == 0 && nuls[high] * 2 >= pairs) return SaveAsUtf8("UTF-16");
  }
  return Refusal{"the file holds NUL bytes in its first " + std::to_string(kSniffBytes / 1024) +
                 " KB, so it is binary data, not a creature text; is it the right file?"};
}

}  // namespace quilvex
