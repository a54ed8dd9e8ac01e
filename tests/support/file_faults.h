// Makes one of the file layer's operations fail, for the length of a scope,
// the way a full disk, a failing flush or a refused rename would; or runs a
// step of a test at a chosen moment of a save. The same on every system: a
// call a system does not make never fails there.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quilvex::test {

enum class FaultyCall {
  kNone,            // no fault: only what the other fields ask (names aged)
  kOpen,            // opening the file to read it, in its folder or by its path
  kIdentifyPath,    // looking at which file a path names, before its run
  kFstat,           // asking for the details of the file just opened
  kReadAttributes,  // reading its extended attributes
  kRead,            // reading it
  kShortRead,       // no fault: every read gives at most a few bytes
  kAccess,          // asking whether the file may be written
  kLinkBackup,      // giving the original its backup's name (a hard link)
  kMakeTemp,        // creating the temporary file of a save, unnamed or named
  kNoUnnamed,       // no fault: the file system has no unnamed files, every save names its own
  kLink,            // giving the unnamed temporary file its name
  kWrite,           // writing it: half of the first write goes through, then the error
  kShortWrite,      // no fault: every write takes at most a few bytes
  kChown,           // giving it the original's owner and group
  kSetAttribute,    // giving it the extended attribute named in `attribute`
  kFsync,           // flushing it to disk
  kDuringFsync,     // no fault: `during` runs when the save flushes its temporary file
  kClose,           // closing it
  kIdentifyName,    // looking at what the target's name stands for before it is replaced
  kBeforeExchange,  // no fault: `during` runs just before the result takes the file's place
  kExchange,        // swapping the result into the file's place
  kNoSwap,          // no fault: the file system cannot swap; `during` runs just before the
                    // rename that puts the result in the file's place
  kPutBack,         // `during` runs before the swap; the swap that puts the edit back fails
  kKeepEdit,        // as kPutBack, and the rename that gives the edit a lasting name fails too
  kReadSwappedOut,  // reading the file swapped out of its place, to compare it with the original
  kRename,          // renaming it into the target's place
  kMoveToBackup,    // renaming the original to the backup's name, once the result is in place
  kRemoveSwapped,   // removing the name the swap left the original at, once it is the backup
  kFolderFsync,     // flushing the folder after the rename
};

struct Fault {
  FaultyCall call;
  int error;                   // the error the call reports; for kWrite, 0 makes it take no bytes
  int save = 1;                // which save it hits, from 1: a run saves its backup first; 0: all
  std::string attribute = {};  // for kSetAttribute
  std::function<void()> during = {};  // for kDuringFsync, kBeforeExchange and kNoSwap
  bool linksRefused = false;   // the file system refuses hard links: backups are copies
  // Names in a folder's listing that are reported two minutes older than they
  // are: a file's times cannot be set back without setting its change time.
  std::vector<std::filesystem::path> aged = {};
  // For kIdentifyName and kExchange: where set, the calls on this name (a
  // file's, in its folder) are hit, whichever save they are in: a batch that
  // saves as a group makes every file's first phase before any file's swap.
  std::filesystem::path name = {};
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
