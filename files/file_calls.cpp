#include "files/file_calls.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace quilvex {
namespace {

// open is variadic; the table needs a plain function.
int OpenFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

int OpenUnnamed(const char* folder, mode_t mode) {
  return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

// Through /proc any user may name an unnamed file; without /proc only a
// process with CAP_DAC_READ_SEARCH may, by the descriptor itself.
int LinkUnnamed(int fd, const char* path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return -1;
  return ::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH);
}

int SetAttribute(int fd, const char* name, const void* value, std::size_t size) {
  return ::fsetxattr(fd, name, value, size, 0);
}

}  // namespace

FileCalls SystemFileCalls() {
  return FileCalls{&OpenFile,    &::fstat,   &::access,   &::read,   &OpenUnnamed,
                   &LinkUnnamed, &::mkstemp, &::write,    &::fchown, &SetAttribute,
                   &::fsync,     &::close,   &std::rename};
}

FileCalls& CurrentFileCalls() {
  static FileCalls calls = SystemFileCalls();
  return calls;
}

}  // namespace quilvex
