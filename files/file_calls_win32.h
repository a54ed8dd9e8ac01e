// The calls through which creature files are read and saved on Windows. Tests
// put failing ones in place to make a disk fill up, a flush fail or a move be
// refused; the program itself always uses the system's own.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace quilvex {

struct FileCalls {
  int (*open)(const wchar_t* path, int flags, int mode);  // always binary
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  int (*makeTemp)(wchar_t* pattern);  // as mkstemp
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  int (*fsync)(int fd);  // FlushFileBuffers
  int (*close)(int fd);
  int (*rename)(const wchar_t* from, const wchar_t* to);  // replaces the target
};

// Returns the system's own calls.
FileCalls SystemFileCalls();

// Returns the calls the file layer goes through; a test that replaces any of
// them puts SystemFileCalls() back when it ends.
FileCalls& CurrentFileCalls();

}  // namespace quilvex
