// The system calls through which creature files are read and saved. Tests put
// failing ones in place to make a disk fill up, a flush fail or a rename be
// refused; the program itself always uses the system's own. POSIX only.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace quilvex {

struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*fstat)(int fd, struct stat* info);
  int (*access)(const char* path, int mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  // An unnamed file in folder (O_TMPFILE); -1 with errno when it cannot be made.
  int (*openUnnamed)(const char* folder, mode_t mode);
  // Gives the unnamed file fd the name path.
  int (*linkUnnamed)(int fd, const char* path);
  int (*makeTemp)(char* pattern);  // as mkstemp
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*setAttribute)(int fd, const char* name, const void* value, std::size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
};

// Returns the system's own calls.
FileCalls SystemFileCalls();

// Returns the calls the file layer goes through; a test that replaces any of
// them puts SystemFileCalls() back when it ends.
FileCalls& CurrentFileCalls();

}  // namespace quilvex
