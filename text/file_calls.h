// The system calls through which creature files are read and saved. Tests put
// failing ones in place to make a disk fill up, a flush fail or a rename be
// refused; the program itself always uses the system's own.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>

namespace quilvex {

// Paths reach the system in its own encoding: bytes here, UTF-16 on Windows.
using PathChar = std::filesystem::path::value_type;

struct FileCalls {
  int (*open)(const PathChar* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  int (*makeTemp)(PathChar* pattern);  // as mkstemp
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const PathChar* from, const PathChar* to);
};

// Returns the system's own calls.
FileCalls SystemFileCalls();

// Returns the calls the file layer goes through; a test that replaces any of
// them puts SystemFileCalls() back when it ends.
FileCalls& CurrentFileCalls();

}  // namespace quilvex
