#include "files/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "files/file_messages.h"
#include "text/text_errors.h"

namespace quilvex {

namespace msg = file_messages;

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

void WriteAll(Handle file, const char* data, std::size_t left,
              const std::filesystem::path& target) {
  while (left > 0) {
    std::size_t written = 0;
    const int error = CurrentFileCalls().write(file, data, left, &written);
    if (error == EINTR) continue;
    // A write that takes nothing would be tried for ever; only a full disk does that.
    if (error != 0 || written == 0) throw FileError(target, msg::NotWritten(error ? error : ENOSPC));
    data += written;
    left -= written;
  }
}

}  // namespace

std::string ReadToEnd(Handle file, std::uintmax_t expected, const std::filesystem::path& path) {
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
    std::size_t got = 0;
    const int error = CurrentFileCalls().read(file, bytes.data() + size, bytes.size() - size, &got);
    if (error == EINTR) continue;
    if (error != 0) throw FileError(path, msg::NotRead(error));
    if (got == 0) break;
    const bool shortRead = got < bytes.size() - size;
    size += got;
    // A read that stops short at the size the file was found to have is at its
    // end: the read that would return nothing is spared. A short read anywhere
    // else is not (a file in /proc shows a size of 0 and is read a page at a time).
    if (shortRead && size == expected) break;
  }
  if (size > msg::kMaxFileBytes) throw FileError(path, msg::TooLarge());
  bytes.resize(size);
  return bytes;
}

void WritePieces(Handle file, std::span<const std::string_view> pieces,
                 const std::filesystem::path& target) {
  std::vector<char> buffer;
  buffer.reserve(kBufferBytes);
  for (const std::string_view piece : pieces) {
    if (buffer.size() + piece.size() > kBufferBytes) {
      WriteAll(file, buffer.data(), buffer.size(), target);
      buffer.clear();
    }
    if (piece.size() >= kBufferBytes) {
      WriteAll(file, piece.data(), piece.size(), target);
    } else {
      buffer.insert(buffer.end(), piece.begin(), piece.end());
    }
  }
  WriteAll(file, buffer.data(), buffer.size(), target);
}

int HoldsExactly(Handle file, std::string_view bytes, bool* same) {
  *same = false;
  std::vector<char> buffer(kBufferBytes);
  std::size_t at = 0;
  for (;;) {
    std::size_t got = 0;
    const int error = CurrentFileCalls().read(file, buffer.data(), buffer.size(), &got);
    if (error == EINTR) continue;
    if (error != 0) return error;
    if (got == 0) {
      *same = at == bytes.size();
      return 0;
    }
    if (got > bytes.size() - at || std::memcmp(buffer.data(), bytes.data() + at, got) != 0) {
      return 0;
    }
    at += got;
  }
}

}  // namespace quilvex
