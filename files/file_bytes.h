// A whole file's bytes through an open descriptor, read or written the same way
// on every system, so that the size limit and the short-write rule are kept once.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quilvex {

using ReadCall = ssize_t (*)(int fd, void* buffer, std::size_t count);
using WriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t count);

// Reads fd to its end; `expected` is the size the file had when it was opened.
// A failed read, or more bytes than a creature file may have (at the start, or
// because the file grew while it was read), throws FileError for path. fd stays
// open either way.
std::string ReadToEnd(ReadCall read, int fd, std::uintmax_t expected,
                      const std::filesystem::path& path);

// Writes every byte of bytes to fd; a failed write throws FileError for target.
void WriteAll(WriteCall write, int fd, std::string_view bytes,
              const std::filesystem::path& target);

}  // namespace quilvex
