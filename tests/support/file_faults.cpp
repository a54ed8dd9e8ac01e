#include "tests/support/file_faults.h"

#include <fcntl.h>

#include <cerrno>

#include "text/file_calls.h"

#ifndef O_DIRECTORY
#define O_DIRECTORY 0  // Windows opens no folders through the file calls
#endif

namespace quilvex::testing {
namespace {

struct State {
  Fault fault{};
  FileCalls system{};
  int saves = 0;      // temporary files created so far
  int faultyFd = -1;  // the temporary file of the save the fault hits
  bool halfWritten = false;
};

State& Current() {
  static State state;
  return state;
}

bool Hits(FaultyCall call, int fd) {
  const State& s = Current();
  return s.fault.call == call && fd == s.faultyFd && fd >= 0;
}

int Fail(int error) {
  errno = error;
  return -1;
}

int Open(const PathChar* path, int flags, mode_t mode) {
  if (Current().fault.call == FaultyCall::kOpen && (flags & O_DIRECTORY) == 0) {
    return Fail(Current().fault.error);
  }
  return Current().system.open(path, flags, mode);
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  if (Current().fault.call == FaultyCall::kRead) return Fail(Current().fault.error);
  return Current().system.read(fd, buffer, count);
}

int MakeTemp(PathChar* pattern) {
  State& s = Current();
  ++s.saves;
  if (s.saves == s.fault.save && s.fault.call == FaultyCall::kMakeTemp) return Fail(s.fault.error);
  const int fd = s.system.makeTemp(pattern);
  if (s.saves == s.fault.save) s.faultyFd = fd;
  return fd;
}

ssize_t Write(int fd, const void* buffer, std::size_t count) {
  State& s = Current();
  if (s.fault.call == FaultyCall::kShortWrite) {
    return s.system.write(fd, buffer, count < 3 ? count : 3);
  }
  if (!Hits(FaultyCall::kWrite, fd)) return s.system.write(fd, buffer, count);
  if (s.fault.error == 0) return 0;
  if (!s.halfWritten && count > 1) {
    s.halfWritten = true;
    return s.system.write(fd, buffer, count / 2);
  }
  return Fail(s.fault.error);
}

int Fsync(int fd) {
  if (Hits(FaultyCall::kFsync, fd)) return Fail(Current().fault.error);
  return Current().system.fsync(fd);
}

int Close(int fd) {
  if (Hits(FaultyCall::kClose, fd)) {
    // A close that reports an error still releases the descriptor.
    Current().system.close(fd);
    Current().faultyFd = -1;
    return Fail(Current().fault.error);
  }
  return Current().system.close(fd);
}

int Rename(const PathChar* from, const PathChar* to) {
  State& s = Current();
  if (s.fault.call == FaultyCall::kRename && s.saves == s.fault.save) return Fail(s.fault.error);
  return s.system.rename(from, to);
}

}  // namespace

ScopedFault::ScopedFault(Fault fault) {
  State& s = Current();
  s = State{fault, SystemFileCalls(), 0, -1, false};
  CurrentFileCalls() = FileCalls{&Open, &Read, &MakeTemp, &Write, &Fsync, &Close, &Rename};
}

ScopedFault::~ScopedFault() { CurrentFileCalls() = SystemFileCalls(); }

}  // namespace quilvex::testing
