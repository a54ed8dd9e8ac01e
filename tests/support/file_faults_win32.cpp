// The faults of file_faults.h on Windows, where the file layer has fewer calls:
// the faults of calls Windows does not make (owners, attributes, unnamed files,
// the folder's flush) never happen there.
#include <cerrno>
#include <utility>

#include "tests/support/file_faults.h"
#include "files/file_calls_win32.h"

namespace quilvex::test {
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

bool Is(FaultyCall call) { return Current().fault.call == call; }

bool Hits(FaultyCall call, int fd) {
  const State& s = Current();
  return s.fault.call == call && fd == s.faultyFd && fd >= 0;
}

int Fail(int error) {
  errno = error;
  return -1;
}

int Open(const wchar_t* path, int flags, int mode) {
  if (Is(FaultyCall::kOpen)) return Fail(Current().fault.error);
  return Current().system.open(path, flags, mode);
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  if (Is(FaultyCall::kRead)) return Fail(Current().fault.error);
  return Current().system.read(fd, buffer, count);
}

int MakeTemp(wchar_t* pattern) {
  State& s = Current();
  ++s.saves;
  if (s.saves == s.fault.save && Is(FaultyCall::kMakeTemp)) return Fail(s.fault.error);
  const int fd = s.system.makeTemp(pattern);
  if (s.saves == s.fault.save) s.faultyFd = fd;
  return fd;
}

ssize_t Write(int fd, const void* buffer, std::size_t count) {
  State& s = Current();
  if (Is(FaultyCall::kShortWrite)) return s.system.write(fd, buffer, count < 3 ? count : 3);
  if (!Hits(FaultyCall::kWrite, fd)) return s.system.write(fd, buffer, count);
  if (s.fault.error == 0) return 0;
  if (!s.halfWritten && count > 1) {
    s.halfWritten = true;
    return s.system.write(fd, buffer, count / 2);
  }
  return Fail(s.fault.error);
}

int Fsync(int fd) {
  State& s = Current();
  if (Hits(FaultyCall::kFsync, fd)) return Fail(s.fault.error);
  if (Hits(FaultyCall::kDuringFsync, fd)) s.fault.during();
  return s.system.fsync(fd);
}

int Close(int fd) {
  State& s = Current();
  if (Hits(FaultyCall::kClose, fd)) {
    // A close that reports an error still releases the descriptor.
    s.system.close(fd);
    s.faultyFd = -1;
    return Fail(s.fault.error);
  }
  // The number may come back for the next save's file.
  if (fd == s.faultyFd) s.faultyFd = -1;
  return s.system.close(fd);
}

int Rename(const wchar_t* from, const wchar_t* to) {
  State& s = Current();
  if (Is(FaultyCall::kRename) && s.saves == s.fault.save) return Fail(s.fault.error);
  return s.system.rename(from, to);
}

}  // namespace

ScopedFault::ScopedFault(Fault fault) {
  State& s = Current();
  s = State{std::move(fault), SystemFileCalls(), 0, -1, false};
  CurrentFileCalls() = FileCalls{&Open, &Read, &MakeTemp, &Write, &Fsync, &Close, &Rename};
}

ScopedFault::~ScopedFault() { CurrentFileCalls() = SystemFileCalls(); }

}  // namespace quilvex::test
