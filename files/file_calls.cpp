#include "files/file_calls.h"

namespace quilvex {

// One table for the whole process, whichever system's calls fill it.
FileCalls& CurrentFileCalls() {
  static FileCalls calls = SystemFileCalls();
  return calls;
}

}  // namespace quilvex
