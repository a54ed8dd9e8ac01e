#include "text/file_calls.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace quilvex {
namespace {

// open is variadic; the table needs a plain function.
int OpenFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

}  // namespace

FileCalls SystemFileCalls() {
  return FileCalls{&OpenFile, &::read, &::mkstemp, &::write, &::fsync, &::close, &std::rename};
}

FileCalls& CurrentFileCalls() {
  static FileCalls calls = SystemFileCalls();
  return calls;
}

}  // namespace quilvex
