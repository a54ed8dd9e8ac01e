#include "files/file_bytes.h"

#include <algorithm>
#include <cerrno>

#include "files/file_messages.h"
#include "text/text_errors.h"

namespace quilvex {

namespace msg = file_messages;

std::string ReadToEnd(ReadCall read, int fd, std::uintmax_t expected,
                      const std::filesystem::path& path) {
  if (expected > msg::kMaxFileBytes) throw FileError(path, msg::TooLarge());
  std::string bytes;
  // One byte more than the size, so that the read that finds the end needs no room.
  bytes.resize(static_cast<std::size_t>(expected) + 1);
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) {
      if (bytes.size() > msg::kMaxFileBytes) throw FileError(path, msg::TooLarge());
      bytes.resize(std::min(bytes.size() * 2, msg::kMaxFileBytes + 1));
    }
    const ssize_t got = read(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, msg::NotRead(errno));
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > msg::kMaxFileBytes) throw FileError(path, msg::TooLarge());
  bytes.resize(size);
  return bytes;
}

void WriteAll(WriteCall write, int fd, std::string_view bytes,
              const std::filesystem::path& target) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing would be tried for ever; only a full disk does that.
    if (written <= 0) throw FileError(target, msg::NotWritten(written == 0 ? ENOSPC : errno));
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace quilvex
