#include "tests/support/file_faults.h"

#include <fcntl.h>

#include <cerrno>

#include "files/file_calls.h"

namespace quilvex::test {
namespace {

struct State {
  Fault fault{};
  FileCalls system{};
  int saves = 0;      // temporary files created so far
  int faultyFd = -1;  // the temporary file of the save the fault hits
  int folderFd = -1;  // the folder that save flushes
  bool halfWritten = false;
  bool unnamedRefused = false;  // the save under way fell back to a named file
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

int Open(const char* path, int flags, mode_t mode) {
  State& s = Current();
  if ((flags & O_DIRECTORY) != 0) {
    const int fd = s.system.open(path, flags, mode);
    if (s.saves == s.fault.save) s.folderFd = fd;
    return fd;
  }
  if (Is(FaultyCall::kOpen)) return Fail(s.fault.error);
  return s.system.open(path, flags, mode);
}

int Fstat(int fd, struct stat* info) {
  if (Is(FaultyCall::kFstat)) return Fail(Current().fault.error);
  return Current().system.fstat(fd, info);
}

int Access(const char* path, int mode) {
  // Asked before the save's temporary file is made.
  const State& s = Current();
  if (Is(FaultyCall::kAccess) && s.saves + 1 == s.fault.save) return Fail(s.fault.error);
  return Current().system.access(path, mode);
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  if (Is(FaultyCall::kRead)) return Fail(Current().fault.error);
  return Current().system.read(fd, buffer, count);
}

// A save's temporary file, made by either call: the save it starts is counted once.
int Created(int fd) {
  State& s = Current();
  if (s.saves == s.fault.save) s.faultyFd = fd;
  return fd;
}

int OpenUnnamed(const char* folder, mode_t mode) {
  State& s = Current();
  ++s.saves;
  s.unnamedRefused = false;
  if (s.saves == s.fault.save && Is(FaultyCall::kMakeTemp)) return Fail(s.fault.error);
  if (Is(FaultyCall::kNoUnnamed)) {
    s.unnamedRefused = true;
    return Fail(EOPNOTSUPP);
  }
  const int fd = s.system.openUnnamed(folder, mode);
  if (fd < 0) s.unnamedRefused = true;
  return Created(fd);
}

int MakeTemp(char* pattern) {
  State& s = Current();
  if (!s.unnamedRefused) ++s.saves;
  s.unnamedRefused = false;
  if (s.saves == s.fault.save && Is(FaultyCall::kMakeTemp)) return Fail(s.fault.error);
  return Created(s.system.makeTemp(pattern));
}

int LinkUnnamed(int fd, const char* path) {
  if (Hits(FaultyCall::kLink, fd)) return Fail(Current().fault.error);
  return Current().system.linkUnnamed(fd, path);
}

ssize_t Write(int fd, const void* buffer, std::size_t count) {
  State& s = Current();
  if (Is(FaultyCall::kShortWrite)) {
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

int Fchown(int fd, uid_t owner, gid_t group) {
  if (Hits(FaultyCall::kChown, fd)) return Fail(Current().fault.error);
  return Current().system.fchown(fd, owner, group);
}

int SetAttribute(int fd, const char* name, const void* value, std::size_t size) {
  const State& s = Current();
  if (Is(FaultyCall::kSetAttribute) && s.fault.attribute == name) return Fail(s.fault.error);
  return s.system.setAttribute(fd, name, value, size);
}

int Fsync(int fd) {
  State& s = Current();
  if (Hits(FaultyCall::kFsync, fd)) return Fail(s.fault.error);
  if (Hits(FaultyCall::kDuringFsync, fd)) s.fault.during();
  if (Is(FaultyCall::kFolderFsync) && fd == s.folderFd && fd >= 0) return Fail(s.fault.error);
  return s.system.fsync(fd);
}

int Close(int fd) {
  State& s = Current();
  if (fd == s.folderFd) s.folderFd = -1;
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

int Rename(const char* from, const char* to) {
  State& s = Current();
  if (Is(FaultyCall::kRename) && s.saves == s.fault.save) return Fail(s.fault.error);
  return s.system.rename(from, to);
}

}  // namespace

ScopedFault::ScopedFault(Fault fault) {
  State& s = Current();
  s = State{std::move(fault), SystemFileCalls(), 0, -1, -1, false, false};
  CurrentFileCalls() =
      FileCalls{&Open,  &Fstat,  &Access,       &Read,  &OpenUnnamed, &LinkUnnamed, &MakeTemp,
                &Write, &Fchown, &SetAttribute, &Fsync, &Close,       &Rename};
}

ScopedFault::~ScopedFault() { CurrentFileCalls() = SystemFileCalls(); }

}  // namespace quilvex::test
