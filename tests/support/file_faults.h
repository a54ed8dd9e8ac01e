// Makes one of the file layer's system calls fail, for the length of a scope,
// the way a full disk, a failing flush or a refused rename would.
#pragma once

namespace quilvex::test {

enum class FaultyCall {
  kOpen,        // opening the file to read it
  kRead,        // reading it
  kMakeTemp,    // creating the temporary file of a save
  kWrite,       // writing it: half of the first write goes through, then the error
  kShortWrite,  // no fault: every write takes at most a few bytes
  kFsync,       // flushing it to disk
  kClose,       // closing it
  kRename,      // putting it in the target's place
};

struct Fault {
  FaultyCall call;
  int error;     // the errno the call reports; for kWrite, 0 makes it take no bytes
  int save = 1;  // which save it hits, from 1: a run saves its backup first
};

// While it lives, the fault is in place; the system's calls come back after it.
class ScopedFault {
 public:
  explicit ScopedFault(Fault fault);
  ~ScopedFault();
  ScopedFault(const ScopedFault&) = delete;
  ScopedFault& operator=(const ScopedFault&) = delete;
};

}  // namespace quilvex::test
