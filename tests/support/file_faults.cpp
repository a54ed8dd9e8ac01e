/*
 * Replaces the file layer's table of calls with wrappers that either report the chosen fault or
 * pass the call on to the system's own. ScopedFault fills one static State, which the wrappers
 * read and update as a run goes along. BeginSave counts the saves, and Created remembers the
 * faulty save's temporary file, so faults on a handle follow that file while faults on names or
 * folders mostly go by the count. Until the first save begins, the run counts as loading its file.
 * Scopes do not nest, as the end of one restores the system's calls.
 */
#include "tests/support/file_faults.h"

#include <cerrno>
#include <utility>

#include "files/file_calls.h"

namespace quilvex::test {
namespace {

struct State {
  Fault fault{};
  FileCalls system{};
  int saves = 0;                // saves begun so far: a backup's link or a temporary file
  bool fellBack = false;        // the save under way falls back to another way
  Handle faultyFile = kNoHandle;  // the temporary file of the save the fault hits
  // Set by the first faulty write and not reset within the scope, so later faulty writes fail
  // outright.
  bool halfWritten = false;
  bool ran = false;  // `during` has run
  bool exchanged = false;  // a swap has put the result in the file's place
  bool swapRefused = false;  // kNoSwap refused the swap: the save goes on without one
};

State& Current() {
  static State state;
  return state;
}

bool Is(FaultyCall call) { return Current().fault.call == call; }
// Save 0 stands for every save, yet is not met until the first has begun. A save stays current
// until the next one begins, so calls made after its temporary file is closed still belong to it.
bool InFaultySave() {
  const State& s = Current();
  return s.fault.save == 0 ? s.saves > 0 : s.saves == s.fault.save;
}
bool InSave(FaultyCall call) { return Is(call) && InFaultySave(); }
// Keeps the faults on opening, identifying and reading a file away from the same calls made once a
// save has begun.
bool Loading() { return Current().saves == 0; }

// The kNoHandle test matters while no faulty file is open: faultyFile is then kNoHandle itself and
// would match a call made on no handle.
bool Hits(FaultyCall call, Handle file) {
  const State& s = Current();
  return s.fault.call == call && file == s.faultyFile && file != kNoHandle;
}

// A save starts with its first link or temporary file; its fallback is the same save.
void BeginSave() {
  // With links refused, Link counts save 1 and sets fellBack; the temporary file made next for the
  // copied backup then leaves the count at 1, and the result's save becomes 2. Without the flag, a
  // fault on save 2 would hit the backup.
  State& s = Current();
  if (!s.fellBack) ++s.saves;
  s.fellBack = false;
}

int Created(int error, Handle file) {
  State& s = Current();
  // With save 0, each new temporary file takes the place of the one before as the faulty file.
  if (error == 0 && InFaultySave()) s.faultyFile = file;
  return error;
}

int OpenRead(const Folder& folder, const Name& name, Handle* file) {
  if (Is(FaultyCall::kOpen) && Loading()) return Current().fault.error;
  return Current().system.openRead(folder, name, file);
}

int OpenPath(const std::filesystem::path& path, Handle* file) {
  if (Is(FaultyCall::kOpen) && Loading()) return Current().fault.error;
  return Current().system.openPath(path, file);
}

int IdentifyPath(const std::filesystem::path& path, FileInfo* info) {
  if (Is(FaultyCall::kIdentifyPath)) return Current().fault.error;
  return Current().system.identifyPath(path, info);
}

int Identify(Handle file, FileInfo* info) {
  if (Is(FaultyCall::kFstat) && Loading()) return Current().fault.error;
  return Current().system.identify(file, info);
}

// Whether call hits the call on name: in the save asked for, or on the name asked for.
bool HitsName(FaultyCall call, const Name& name) {
  const Fault& fault = Current().fault;
  // A name in the fault overrides its save number; without one, the save number decides.
  if (fault.name.empty()) return InSave(call);
  return Is(call) && name == fault.name.native();
}

int IdentifyName(const Folder& folder, const Name& name, FileInfo* info) {
  if (HitsName(FaultyCall::kIdentifyName, name)) return Current().fault.error;
  return Current().system.identifyName(folder, name, info);
}

int Read(Handle file, void* buffer, std::size_t count, std::size_t* got) {
  if (Is(FaultyCall::kRead) && Loading()) return Current().fault.error;
  if (Is(FaultyCall::kReadSwappedOut) && Current().exchanged) return Current().fault.error;
  // Callers have to loop: reading 10 bytes takes at least four calls, of 3, 3, 3 and 1.
  if (Is(FaultyCall::kShortRead)) return Current().system.read(file, buffer, count < 3 ? count : 3, got);
  return Current().system.read(file, buffer, count, got);
}

int ReadAttributes(Handle file, Attributes* attributes) {
  if (Is(FaultyCall::kReadAttributes)) return Current().fault.error;
  return Current().system.readAttributes(file, attributes);
}

int MayWrite(const Folder& folder, const Name& name) {
  if (Is(FaultyCall::kAccess)) return Current().fault.error;
  return Current().system.mayWrite(folder, name);
}

int Link(const Folder& fromFolder, const Name& from, const Folder& to, const Name& name) {
  State& s = Current();
  // The link a save without a swap checks the original through is that save's.
  if (!s.swapRefused) BeginSave();
  // Comes before the kLinkBackup test, so a fault with both set reports the refusal and the save
  // falls back to a copy.
  if (s.fault.linksRefused) {
    s.fellBack = true;
    return EXDEV;
  }
  if (InSave(FaultyCall::kLinkBackup)) return s.fault.error;
  return s.system.link(fromFolder, from, to, name);
}

int CreateUnnamed(const Folder& folder, Handle* file) {
  State& s = Current();
  BeginSave();
  if (InSave(FaultyCall::kMakeTemp)) return s.fault.error;
  if (Is(FaultyCall::kNoUnnamed)) {
    s.fellBack = true;
    return kErrorNotSupported;
  }
  const int error = s.system.createUnnamed(folder, file);
  // A real refusal by the file system also leads to a fallback, so the named file created next is
  // not counted as another save.
  if (error != 0) s.fellBack = true;
  return Created(error, *file);
}

int CreateNew(const Folder& folder, const Name& name, Handle* file) {
  State& s = Current();
  BeginSave();
  if (InSave(FaultyCall::kMakeTemp)) return s.fault.error;
  const int error = s.system.createNew(folder, name, file);
  return Created(error, *file);
}

int NameUnnamed(Handle file, const Folder& folder, const Name& name) {
  if (Hits(FaultyCall::kLink, file)) return Current().fault.error;
  return Current().system.nameUnnamed(file, folder, name);
}

int Write(Handle file, const void* buffer, std::size_t count, std::size_t* written) {
  State& s = Current();
  if (Is(FaultyCall::kShortWrite)) return s.system.write(file, buffer, count < 3 ? count : 3, written);
  if (!Hits(FaultyCall::kWrite, file)) return s.system.write(file, buffer, count, written);
  // Reports success with no bytes taken, so a caller that loops until all is written must notice
  // the lack of progress.
  if (s.fault.error == 0) {
    *written = 0;
    return 0;
  }
  // A first write of 10 bytes puts 5 through and the next call reports the error. A write of one
  // byte fails at once, since half of it would be none.
  if (!s.halfWritten && count > 1) {
    s.halfWritten = true;
    return s.system.write(file, buffer, count / 2, written);
  }
  return s.fault.error;
}

int SetOwner(Handle file, std::uint32_t owner, std::uint32_t group) {
  if (Hits(FaultyCall::kChown, file)) return Current().fault.error;
  return Current().system.setOwner(file, owner, group);
}

int SetAttribute(Handle file, const std::string& name, const std::string& value) {
  const State& s = Current();
  if (Hits(FaultyCall::kSetAttribute, file) && s.fault.attribute == name) return s.fault.error;
  return s.system.setAttribute(file, name, value);
}

int Flush(Handle file) {
  State& s = Current();
  if (Hits(FaultyCall::kFsync, file)) return s.fault.error;
  // Runs before the real flush, while the temporary file is still open. An empty during would
  // throw here.
  if (Hits(FaultyCall::kDuringFsync, file)) s.fault.during();
  return s.system.flush(file);
}

int Close(Handle file) {
  State& s = Current();
  if (Hits(FaultyCall::kClose, file)) {
    // A close that reports an error still releases the file.
    s.system.close(file);
    s.faultyFile = kNoHandle;
    return s.fault.error;
  }
  // The number may come back for another file.
  if (file == s.faultyFile) s.faultyFile = kNoHandle;
  return s.system.close(file);
}

int Exchange(const Folder& folder, const Name& temp, const Name& target) {
  State& s = Current();
  // Both faults let the first swap through, after during has made its edit, and fail the second,
  // which would put that edit back. kKeepEdit makes RenameNew fail as well.
  const bool putBackFails = InSave(FaultyCall::kPutBack) || InSave(FaultyCall::kKeepEdit);
  // Once: the exchange that puts an edit back must not make another.
  if ((InSave(FaultyCall::kBeforeExchange) || putBackFails) && !s.ran) {
    s.ran = true;
    s.fault.during();
  }
  if (HitsName(FaultyCall::kExchange, target)) return s.fault.error;
  if (InSave(FaultyCall::kNoSwap)) {
    s.swapRefused = true;
    return kErrorNotSupported;
  }
  // exchanged is still false at the first swap, so only a later one is refused.
  if (putBackFails && s.exchanged) return s.fault.error;
  const int error = s.system.exchange(folder, temp, target);
  if (error == 0) s.exchanged = true;
  return error;
}

// The original's held name, which only the move to the backup renames.
bool IsHeldName(const Name& name) {
  const Name end = std::filesystem::path(".old").native();
  // The size test comes first because the subtraction would wrap around for a shorter name.
  // "a.json.old" matches, but ".old" alone does not.
  return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

int Rename(const Folder& folder, const Name& from, const Name& to) {
  State& s = Current();
  // Unlike in Exchange, during is optional here: a test may want only the refused swap.
  if (InSave(FaultyCall::kNoSwap) && !s.ran && s.fault.during) {
    s.ran = true;
    // Lets the next link count as the start of a new save again.
    s.swapRefused = false;
    s.fault.during();
  }
  if (InSave(FaultyCall::kRename)) return Current().fault.error;
  if (Is(FaultyCall::kMoveToBackup) && IsHeldName(from)) return Current().fault.error;
  return Current().system.rename(folder, from, to);
}

int RenameNew(const Folder& folder, const Name& from, const Name& to) {
  if (InSave(FaultyCall::kKeepEdit)) return Current().fault.error;
  return Current().system.renameNew(folder, from, to);
}

int Remove(const Folder& folder, const Name& name) {
  // exchanged stays set for the rest of the scope, so removals before the first successful swap go
  // through and later ones fail.
  if (Is(FaultyCall::kRemoveSwapped) && Current().exchanged) return Current().fault.error;
  return Current().system.remove(folder, name);
}

int FlushFolder(const Folder& folder) {
  if (InSave(FaultyCall::kFolderFsync)) return Current().fault.error;
  return Current().system.flushFolder(folder);
}

int ListFolder(const Folder& folder, const Name& start,
               std::vector<std::pair<Name, std::int64_t>>* names) {
  const State& s = Current();
  const int error = s.system.listFolder(folder, start, names);
  // The LL makes the product 64 bits wide; 120000000000 does not fit a 32-bit int.
  constexpr std::int64_t kTwoMinutesNs = 120LL * 1000000000;
  for (auto& [name, changed] : *names) {
    // Applies whatever the fault's call is, kNone included. A name given twice in aged is set back
    // twice, by four minutes.
    for (const std::filesystem::path& aged : s.fault.aged) {
      if (aged.native() == name) changed -= kTwoMinutesNs;
    }
  }
  return error;
}

}  // namespace

ScopedFault::ScopedFault(Fault fault) {
  State& s = Current();
  // Starts every count and flag afresh, so nothing carries over from an earlier scope. The values
  // are positional and must follow the order of State's fields.
  s = State{std::move(fault), SystemFileCalls(), 0, false, kNoHandle, false, false, false, false};
  // Starting from the system's table keeps any call not replaced below working as usual.
  FileCalls calls = SystemFileCalls();
  calls.openRead = &OpenRead;
  calls.identify = &Identify;
  calls.openPath = &OpenPath;
  calls.identifyPath = &IdentifyPath;
  calls.identifyName = &IdentifyName;
  calls.read = &Read;
  calls.readAttributes = &ReadAttributes;
  calls.mayWrite = &MayWrite;
  calls.createUnnamed = &CreateUnnamed;
  calls.nameUnnamed = &NameUnnamed;
  calls.createNew = &CreateNew;
  calls.write = &Write;
  calls.setOwner = &SetOwner;
  calls.setAttribute = &SetAttribute;
  calls.flush = &Flush;
  calls.close = &Close;
  calls.link = &Link;
  calls.exchange = &Exchange;
  calls.rename = &Rename;
  calls.renameNew = &RenameNew;
  calls.remove = &Remove;
  calls.flushFolder = &FlushFolder;
  calls.listFolder = &ListFolder;
  CurrentFileCalls() = calls;
}

ScopedFault::~ScopedFault() { CurrentFileCalls() = SystemFileCalls(); }

}  // namespace quilvex::test
