// The load and the save of a creature file, written once over the file calls of
// file_calls.h. Every call that can fail goes through them, so that the fault
// tests can make each one fail in turn.
#include "files/text_file.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "files/file_bytes.h"
#include "files/file_messages.h"
#include "files/owners.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
namespace msg = file_messages;

FileCalls& Calls() { return CurrentFileCalls(); }

// Temporary names: short and of one length whatever the file's name, so that a
// file whose name is as long as the system allows still gets one, and of one
// pattern, so that those a stopped run left can be recognised. The ending says
// what the name may hold: ".tmp" a result or a copy being made (for a moment
// after the swap, the original it was swapped with, which then has a ".old"
// name too); ".old" the original itself, held from the backup's save until it
// takes the backup's name once the result is in place.
constexpr std::string_view kTempStart = ".quilvex-";
constexpr std::string_view kTempEnd = ".tmp";
constexpr std::string_view kHeldEnd = ".old";
constexpr std::size_t kTempLetters = 8;
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
// A temporary file this old belongs to no run that is still going. Its age is
// told by its change time as well: the names a live save gives the original
// (its held name, the file swapped out) carry the original's old modification
// time, but making them set the change time.
constexpr std::int64_t kStaleNs = 60LL * 1000000000;
// What a stopped run left as the only copy of a file's old text is renamed to
// this, after its letters: a name no run removes, nor takes for a creature.
constexpr std::string_view kLeftEnd = ".text-before-a-stopped-run";

// Where an edit that could not be put back is kept: beside the file, named
// after it, and outside the temporary pattern, so that no later run removes
// it; nor does it end in ".json", so that no batch takes it for a creature.
constexpr std::string_view kKeptEditEnd = ".edit-by-another-program";
// Where a run's result is kept when an edit it found took the file back.
constexpr std::string_view kKeptResultEnd = ".result-of-the-run";

Name TempName(std::string_view end = kTempEnd) {
  static std::mt19937_64 random{std::random_device{}()};
  std::string name(kTempStart);
  for (std::size_t i = 0; i < kTempLetters; ++i) name += kLetters[random() % kLetters.size()];
  name += end;
  return fs::path(name).native();
}

// Compared unit by unit, as a name in a folder need not convert to any text.
bool IsOfTempPattern(const Name& name, std::string_view end) {
  if (name.size() != kTempStart.size() + kTempLetters + end.size()) return false;
  const auto is = [&](std::size_t at, char c) { return name[at] == Name::value_type(c); };
  for (std::size_t i = 0; i < kTempStart.size(); ++i) {
    if (!is(i, kTempStart[i])) return false;
  }
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (!is(name.size() - end.size() + i, end[i])) return false;
  }
  for (std::size_t i = kTempStart.size(); i < kTempStart.size() + kTempLetters; ++i) {
    bool letter = false;
    for (const char c : kLetters) letter = letter || is(i, c);
    if (!letter) return false;
  }
  return true;
}

enum class TempKind {
  kNone,  // not a name of ours
  kWork,  // a result or a copy being made
  kHeld,  // may be the original, moved out of its name
};

TempKind TempKindOf(const Name& native) {
  if (IsOfTempPattern(native, kTempEnd)) return TempKind::kWork;
  if (IsOfTempPattern(native, kHeldEnd)) return TempKind::kHeld;
  // Where the swap on Windows holds the file it moved out (SwappedName).
  const Name temp = native.substr(0, native.size() - (native.empty() ? 0 : 1));
  if (SwappedName(temp) == native && IsOfTempPattern(temp, kTempEnd)) return TempKind::kHeld;
  return TempKind::kNone;
}

// The lasting name of what a stopped run left at the temporary name `temp`.
Name LeftName(const Name& temp) {
  Name letters = temp.substr(kTempStart.size(), kTempLetters);
  return fs::path("quilvex-").native() + letters + fs::path(std::string(kLeftEnd)).native();
}

// Whether c continues a character that began before it (UTF-8 on POSIX,
// UTF-16 on Windows): a name cut there would hold half a character.
bool ContinuesCharacter(Name::value_type c) {
#ifdef _WIN32
  return c >= 0xDC00 && c <= 0xDFFF;
#else
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
#endif
}

// The name that keeps an edit of file (the `attempt`th, from 0), within limit
// (0: none): a name as long as the system allows is cut short for the ending.
Name KeptEditName(const Name& file, int attempt, std::size_t limit,
                  std::string_view kind = kKeptEditEnd) {
  std::string end(kind);
  if (attempt > 0) end += "-" + std::to_string(attempt + 1);
  const Name ending = fs::path(end).native();
  std::size_t keep = file.size();
  if (limit != 0 && keep + ending.size() > limit) {
    keep = limit > ending.size() ? limit - ending.size() : 0;
    while (keep > 0 && ContinuesCharacter(file[keep])) --keep;
  }
  return file.substr(0, keep) + ending;
}

fs::path FolderOf(const fs::path& path) {
  const fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// The path of a name in folder, for messages.
std::string Shown(const Folder& folder, const Name& name) {
  return (folder.path / fs::path(name)).string();
}

// A temporary name in a folder, removed unless the save kept it.
class TempNameGuard {
 public:
  explicit TempNameGuard(const Folder& folder) : folder_(folder) {}
  TempNameGuard(const TempNameGuard&) = delete;
  TempNameGuard& operator=(const TempNameGuard&) = delete;
  ~TempNameGuard() {
    if (!name_.empty()) Calls().remove(folder_, name_);
  }
  void Set(Name name) { name_ = std::move(name); }
  const Name& name() const { return name_; }
  Name Keep() { return std::exchange(name_, Name()); }

 private:
  const Folder& folder_;
  Name name_;
};

struct OpenedFolder {
  Folder folder;
  FileGuard guard;
};

int OpenFolder(const fs::path& path, OpenedFolder* opened) {
  Handle handle = kNoHandle;
  const int error = Calls().openFolder(path, &handle);
  opened->guard = FileGuard(handle);
  opened->folder = Folder{handle, path};
  return error;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.fileId == b.fileId;
}

// What stopped runs left in folder, once a folder a process, by one rule. A
// name of ours over a minute old is removed where its file has a name besides
// the old ones of ours (the file, its backup: the text is not lost), and where
// it is a result or a copy that never took a file's place. A file that only
// our names hold, one of them a held original, is the only copy of a text
// before a run that stopped between the swap and the backup's rename: it keeps
// one name, a lasting one (LeftName), and loses the others.
void RemoveStaleTemps(const Folder& folder) {
  static std::mutex lock;
  static std::set<Name> done;
  // The folder of the file before, as named: a batch's files mostly share one,
  // and its absolute path would ask the system for the working folder.
  static Name last;
  {
    const std::lock_guard<std::mutex> held(lock);
    if (!last.empty() && last == folder.path.native()) return;
  }
  std::error_code ignored;
  const Name key = fs::absolute(folder.path, ignored).native();
  {
    const std::lock_guard<std::mutex> held(lock);
    last = folder.path.native();
    if (!done.insert(key).second) return;
  }
  std::vector<std::pair<Name, std::int64_t>> names;
  static const Name start = fs::path(std::string(kTempStart)).native();
  if (Calls().listFolder(folder, start, &names) != 0) return;  // a run that cannot list still runs
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  struct Stale {
    Name name;
    TempKind kind;
    FileInfo info;
  };
  std::vector<Stale> stale;
  for (const auto& [name, changed] : names) {
    const TempKind kind = TempKindOf(name);
    FileInfo info;
    if (kind == TempKind::kNone || now - changed <= kStaleNs) continue;
    if (Calls().identifyName(folder, name, &info) != 0 || info.kind != FileKind::kRegular) continue;
    stale.push_back({name, kind, info});
  }
  std::vector<bool> seen(stale.size(), false);
  for (std::size_t i = 0; i < stale.size(); ++i) {
    if (seen[i]) continue;
    std::vector<const Stale*> group;
    bool held = false;
    for (std::size_t j = i; j < stale.size(); ++j) {
      if (seen[j] || !SameFile(stale[j].info.identity, stale[i].info.identity)) continue;
      seen[j] = true;
      group.push_back(&stale[j]);
      held = held || stale[j].kind == TempKind::kHeld;
    }
    const bool namedElsewhere = stale[i].info.linkCount > group.size();
    std::size_t kept = group.size();  // none
    if (held && !namedElsewhere) {
      for (std::size_t k = 0; k < group.size() && kept == group.size(); ++k) {
        if (group[k]->kind != TempKind::kHeld) continue;
        // Not renamed, it keeps all its names for the next run to try again.
        if (Calls().renameNew(folder, group[k]->name, LeftName(group[k]->name)) != 0) break;
        kept = k;
      }
      if (kept == group.size()) continue;
    }
    for (std::size_t k = 0; k < group.size(); ++k) {
      if (k != kept) Calls().remove(folder, group[k]->name);
    }
  }
}

// Whether the two are the same file with the same bytes as far as size and
// modification time tell; the change time is left to the caller.
bool SameContentsAsFarAsSeen(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.fileId == b.fileId && a.size == b.size &&
         a.modifiedNs == b.modifiedNs;
}

bool LinksRefused(int error) {
  return error == EXDEV || error == EPERM || error == EMLINK || error == EOPNOTSUPP ||
         error == ENOSYS || error == EACCES || error == kErrorNotSupported;
}

// Gives the new file the original's owner, group, permission bits and extended
// attributes, or raises FileError for shown: a file that cannot have them all is
// not saved, since it would let other people read or write it.
void CopyMetadata(Handle temp, const FileSnapshot& original, bool backup,
                  const fs::path& shown) {
  const FileInfo& info = original.info;
  FileInfo own;
  if (const int error = Calls().identify(temp, &own)) throw FileError(shown, msg::NotWritten(error));
  if (own.owner != info.owner || own.group != info.group) {
    if (const int error = Calls().setOwner(temp, info.owner, info.group)) {
      throw FileError(shown, msg::OwnersNotKept(OwnersText(info.owner, info.group), error));
    }
  }
  // A backup is no program to run as its owner.
  const std::uint32_t mode = info.mode & (backup ? 0777 : 07777);
  if (const int error = Calls().setMode(temp, mode)) throw FileError(shown, msg::NotWritten(error));
  // The ACL goes on after the permission bits: set first, they would turn its
  // mask into group bits.
  for (const auto& [name, value] : original.attributes) {
    if (const int error = Calls().setAttribute(temp, name, value)) {
      throw FileError(shown, msg::AttributeNotKept(name, error));
    }
  }
  // What the new file got from its folder (a default ACL) and the original
  // did not have would let others in.
  Attributes got;
  if (const int error = Calls().readAttributes(temp, &got)) {
    throw FileError(shown, msg::NotWritten(error));
  }
  for (const auto& [name, value] : got) {
    bool kept = false;
    for (const auto& attribute : original.attributes) kept = kept || attribute.first == name;
    if (kept) continue;
    if (const int error = Calls().removeAttribute(temp, name)) {
      throw FileError(shown, msg::AttributeNotKept(name, error));
    }
  }
}

// Creates the temporary file of a save in folder and writes pieces to it with
// the original's metadata (without one: this user's, with a new file's
// permission bits); not flushed, and unnamed where the file system allows.
PendingSave StartTemp(const Folder& folder, std::span<const std::string_view> pieces,
                      const FileSnapshot* original, bool backup, const fs::path& shown) {
  PendingSave save;
  save.folder = folder;
  Handle handle = kNoHandle;
  // Unnamed where the file system can, so that a crash before the end leaves nothing.
  int error = Calls().createUnnamed(folder, &handle);
  save.unnamed = error == 0;
  if (error == kErrorNotSupported) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      Name candidate = TempName();
      error = Calls().createNew(folder, candidate, &handle);
      if (error == 0) save.name = std::move(candidate);
      if (error != EEXIST) break;
    }
  }
  if (error != 0) throw FileError(shown, msg::NoTempFile(folder.path.string(), error));
  save.temp = FileGuard(handle);
  WritePieces(save.temp.get(), pieces, shown);
  if (original != nullptr) {
    CopyMetadata(save.temp.get(), *original, backup, shown);
  } else if ((error = Calls().setMode(save.temp.get(), NewFileMode()))) {
    throw FileError(shown, msg::NotWritten(error));
  }
  return save;
}

// Names a flushed temporary file (syncError: its flush's error) and closes
// it; returns with the name in `name`.
void FinishTemp(PendingSave& save, int syncError, const fs::path& shown, TempNameGuard& name) {
  int error = syncError;
  if (error != 0) throw FileError(shown, msg::NotWritten(error));
  for (int attempt = 0; save.unnamed && attempt < 100; ++attempt) {
    Name candidate = TempName();
    error = Calls().nameUnnamed(save.temp.get(), save.folder, candidate);
    if (error == 0) save.name = std::move(candidate);
    if (error != EEXIST) break;
  }
  if (error != 0) throw FileError(shown, msg::NotWritten(error));
  name.Set(std::exchange(save.name, Name()));
  // Some file systems (network ones) report a full disk only when the file is closed.
  if ((error = save.temp.Close())) throw FileError(shown, msg::NotWritten(error));
}

// Writes pieces to a new temporary file in folder as StartTemp does, flushed
// to the disk and named; returns with the name in `name`.
void WriteTemp(const Folder& folder, std::span<const std::string_view> pieces,
               const FileSnapshot* original, bool backup, const fs::path& shown,
               TempNameGuard& name) {
  PendingSave save = StartTemp(folder, pieces, original, backup, shown);
  FinishTemp(save, SyncPending(save), shown, name);
}

void FlushFolder(const Folder& folder, const fs::path& shown) {
  if (const int error = Calls().flushFolder(folder)) {
    throw FileError(shown, msg::FolderNotFlushed(folder.path.string(), error));
  }
}

// Gives the original a second, temporary name in folder; false where the file
// system does not allow it. Raises FileError when the name now stands for
// another file than the one that was read.
bool LinkOriginal(LoadedFile& file, const Folder& folder, const fs::path& shown,
                  TempNameGuard& name) {
  FileIdentity& expected = file.snapshot.info.identity;
  FileInfo now;
  if (const int error = Calls().identify(file.file.get(), &now)) {
    throw FileError(file.path, msg::NotExamined(error));
  }
  if (!(now.identity == expected)) throw FileError(file.path, msg::kChangedMeanwhile);
  int error = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    Name candidate = TempName(kHeldEnd);
    error = Calls().link(file.folder, file.name, folder, candidate);
    if (error == 0) name.Set(std::move(candidate));
    if (error != EEXIST) break;
  }
  if (error != 0 && LinksRefused(error)) return false;
  // A folder no name can be added to: said as for a copy.
  if (error == EROFS) throw FileError(shown, msg::NoTempFile(folder.path.string(), error));
  if (error != 0) throw FileError(shown, msg::NotWritten(error));
  // The link was made by name: the name may have been given to another file.
  FileInfo linked;
  if ((error = Calls().identifyName(folder, name.name(), &linked))) {
    throw FileError(shown, msg::NotWritten(error));
  }
  if (!SameContentsAsFarAsSeen(linked.identity, expected)) {
    throw FileError(file.path, msg::kChangedMeanwhile);
  }
  return true;
}

// The change time moves with every new name the file gets; after the backup's
// names the one the result's check expects is the file's own again.
void TakeChangeTime(LoadedFile& file) {
  FileIdentity& expected = file.snapshot.info.identity;
  FileInfo now;
  if (const int error = Calls().identify(file.file.get(), &now)) {
    throw FileError(file.path, msg::NotExamined(error));
  }
  if (!SameContentsAsFarAsSeen(now.identity, expected)) {
    throw FileError(file.path, msg::kChangedMeanwhile);
  }
  expected.changedNs = now.identity.changedNs;
}

// Sets *same to whether the file swapped out of the target's place is the one
// that was read, with the bytes that were read; returns the error that kept it
// from being looked at, which leaves *same false.
int ExamineSwappedOut(const LoadedFile& file, const Name& swapped, std::string_view original,
                      bool* same) {
  *same = false;
  FileInfo info;
  if (const int error = Calls().identifyName(file.folder, swapped, &info)) return error;
  if (!SameContentsAsFarAsSeen(info.identity, file.snapshot.info.identity)) return 0;
  // Size and modification time can both be set back; the bytes cannot lie.
  Handle handle = kNoHandle;
  if (const int error = Calls().openRead(file.folder, swapped, &handle)) return error;
  const FileGuard opened(handle);
  return HoldsExactly(opened.get(), original, same);
}

// The name limit of file's folder, for the lasting names made beside it.
std::size_t NameLimitOf(const LoadedFile& file) {
  std::size_t limit = 0;
  if (Calls().nameLimit(file.folder, &limit) != 0) limit = 255;  // most file systems' own
  return limit;
}

// The edit that could not be put back waits at temp, a name a later run would
// remove; it gets a lasting one beside the file, never in place of another.
// Returns the message that says where it is.
std::string KeepEdit(const LoadedFile& file, const Name& temp, int notPutBack) {
  const std::size_t limit = NameLimitOf(file);
  int error = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const Name kept = KeptEditName(file.name, attempt, limit);
    error = Calls().renameNew(file.folder, temp, kept);
    if (error == 0) {
      // The run fails whatever this says; the rename is on the disk where it can be.
      Calls().flushFolder(file.folder);
      return msg::EditNotPutBack(Shown(file.folder, kept), notPutBack);
    }
    if (error != EEXIST) break;
  }
  return msg::EditNotPutBackNorKept(Shown(file.folder, temp), notPutBack, error);
}

// The backup's folder: the file's own, or the one opened into own.
const Folder& BackupFolder(const LoadedFile& file, const fs::path& backupPath, OpenedFolder& own) {
  if (FolderOf(backupPath) == file.folder.path) return file.folder;
  const int error = OpenFolder(FolderOf(backupPath), &own);
  if (error != 0) throw FileError(backupPath, msg::NoTempFile(own.folder.path.string(), error));
  return own.folder;
}

// Writes original as the backup, a copy: a temporary file, flushed, renamed
// over whatever stands at the backup's name.
void WriteCopiedBackup(const LoadedFile& file, const Folder& folder, const fs::path& backupPath,
                       std::string_view original) {
  TempNameGuard temp(folder);
  const std::string_view pieces[] = {original};
  WriteTemp(folder, pieces, &file.snapshot, true, backupPath, temp);
  if (const int error = Calls().rename(folder, temp.name(), backupPath.filename().native())) {
    throw FileError(backupPath, msg::NotReplaced(error));
  }
  temp.Keep();
  FlushFolder(folder, backupPath);
}

// Makes the backup a copy of original where it is a second name of the file
// at `name` now (the file, an edit kept): an editor that writes that file in
// place would change the backup too. A backup that is another file stays.
void SplitBackup(const LoadedFile& file, const Name& name, const fs::path& backupPath,
                 std::string_view original) {
  OpenedFolder own;
  const Folder& folder = BackupFolder(file, backupPath, own);
  FileInfo backup;
  FileInfo now;
  if (Calls().identifyName(folder, backupPath.filename().native(), &backup) != 0 ||
      Calls().identifyName(file.folder, name, &now) != 0 ||
      !SameFile(backup.identity, now.identity)) {
    return;
  }
  WriteCopiedBackup(file, folder, backupPath, original);
}

// A program that has the file open may write to it after the run, into the
// original: where the original is the backup, into the backup. Asked at the
// load (and at a reopen); where it cannot be told, the answer is yes.
void AskOthersOpen(LoadedFile& file) {
  file.openElsewhere = Calls().othersOpen(file.file.get()) != 0;
}

// Opens the file again after its handle was closed (on Windows an open file
// keeps its other names from being replaced or removed), and takes what the
// change of its names changed: their count and its change time.
void Reopen(LoadedFile& file) {
  Handle handle = kNoHandle;
  int error = Calls().openRead(file.folder, file.name, &handle);
  file.file = FileGuard(handle);
  if (error == ENOENT) throw FileError(file.path, msg::kChangedMeanwhile);
  if (error != 0) throw FileError(file.path, msg::NotOpened(error));
  AskOthersOpen(file);
  FileInfo now;
  if ((error = Calls().identify(file.file.get(), &now))) {
    throw FileError(file.path, msg::NotExamined(error));
  }
  FileInfo& info = file.snapshot.info;
  if (!SameContentsAsFarAsSeen(now.identity, info.identity)) {
    throw FileError(file.path, msg::kChangedMeanwhile);
  }
  info.identity.changedNs = now.identity.changedNs;
  info.linkCount = now.linkCount;
}

// Removes every name of ours that the file has: a stopped run's hold on it,
// fresh or old. The file's own name keeps the text.
void RemoveHeldNames(const LoadedFile& file) {
  std::vector<std::pair<Name, std::int64_t>> names;
  static const Name start = fs::path(std::string(kTempStart)).native();
  if (Calls().listFolder(file.folder, start, &names) != 0) return;
  for (const auto& [name, changed] : names) {
    FileInfo info;
    if (TempKindOf(name) != TempKind::kNone &&
        Calls().identifyName(file.folder, name, &info) == 0 &&
        SameFile(info.identity, file.snapshot.info.identity)) {
      Calls().remove(file.folder, name);
    }
  }
}

// Undoes what a stopped run left of the file: a backup that is a second name
// of it (an older version linked the backup before the save), and names of
// ours that it still has.
void RepairStoppedRun(LoadedFile& file, const Folder& backupFolder, const fs::path& backupPath,
                      bool backupIsFile, std::string_view original) {
  if (!backupIsFile && file.snapshot.info.linkCount == 1) return;
  file.file.Close();
  if (backupIsFile) WriteCopiedBackup(file, backupFolder, backupPath, original);
  RemoveHeldNames(file);
  Reopen(file);
}

// Gives up the original's held name: it will not be the backup.
void DropHeld(LoadedFile& file) {
  file.movedBackup.clear();
  if (file.held.empty()) return;
  // On Windows the open file would keep its other name from being removed.
  file.file.Close();
  Calls().remove(file.folder, std::exchange(file.held, Name()));
}

// Where the original cannot take the backup's name once the result is in
// place, it gets a lasting one, which the error gives.
[[noreturn]] void KeepHeld(LoadedFile& file, int error) {
  const fs::path backupPath = std::exchange(file.movedBackup, fs::path());
  const Name held = std::exchange(file.held, Name());
  const Name left = LeftName(held);
  const bool kept = Calls().renameNew(file.folder, held, left) == 0;
  Calls().flushFolder(file.folder);
  throw FileError(backupPath,
                  msg::BackupNotMoved(Shown(file.folder, kept ? left : held), error));
}

// The original takes the backup's name. Called right after the result took the
// file's name, with no other call between: a stop there leaves the original at
// names of ours only, which the next run's cleanup gives a lasting name.
int MoveToBackup(LoadedFile& file) {
  if (file.movedBackup.empty()) return 0;
  const int error = Calls().rename(file.folder, file.held, file.movedBackup.filename().native());
  if (error == 0) {
    // Where the backup's name stood for the original already (another run of
    // this file put it there meanwhile), the rename did nothing: the held name
    // stays, and would be left.
    Calls().remove(file.folder, file.held);
    file.movedBackup.clear();
    file.held.clear();
  }
  return error;
}

// After the swap: an edit between the check and the swap went to the file
// swapped out to temp; it is put back, as is a file that cannot be looked at,
// which may hold one. An edit in place went to the backup as well, which then
// becomes a copy of original.
void CheckSwappedOut(LoadedFile& file, const fs::path& backupPath, std::string_view original,
                     TempNameGuard& temp, SaveNotes& notes) {
  bool same = false;
  const int examined = ExamineSwappedOut(file, temp.name(), original, &same);
  if (!same) {
    const int notPutBack = Calls().exchange(file.folder, temp.name(), file.name);
    // The edit is at the file's name again, or at temp.
    const Name edit = notPutBack ? temp.name() : file.name;
    std::string note;
    if (!backupPath.empty()) {
      try {
        SplitBackup(file, edit, backupPath, original);
      } catch (const FileError&) {
        note = msg::BackupStillLinked(backupPath.string());
      }
    }
    FileError error(file.path, notPutBack ? KeepEdit(file, temp.Keep(), notPutBack)
                               : examined ? msg::NotExamined(examined)
                                          : msg::kChangedMeanwhile);
    if (!note.empty()) error.AddNote(note);
    throw error;
  }
  if (const int error = Calls().remove(file.folder, temp.name())) {
    notes.warnings.push_back(msg::TempNotRemoved(Shown(file.folder, temp.name()), error));
  }
  temp.Keep();
}

// Once the original is the backup: a program that opened it since the load
// may write to it yet, so the backup is then made a copy of original. Asked
// of the backup's name, where nothing but this run has put the original. The
// file is saved whatever this finds: a failure is a warning.
void CopyBackupIfOpenedElsewhere(const LoadedFile& file, const fs::path& backupPath,
                                 std::string_view original, SaveNotes& notes) {
  if (backupPath.empty()) return;
  Handle handle = kNoHandle;
  const int error = Calls().openRead(file.folder, backupPath.filename().native(), &handle);
  FileGuard backup(handle);
  if (error == 0 && Calls().othersOpen(backup.get()) == 0) return;
  backup.Close();
  try {
    WriteCopiedBackup(file, file.folder, backupPath, original);
  } catch (const FileError& failure) {
    notes.warnings.push_back(msg::BackupOpenElsewhere(backupPath.string(), failure.what()));
  }
}

// Gives the file at `name` a second, lasting name beside it (ending in `kind`);
// returns it, or nothing with *error set.
Name LinkLasting(const LoadedFile& file, const Name& name, std::string_view kind, int* error) {
  const std::size_t limit = NameLimitOf(file);
  for (int attempt = 0; attempt < 100; ++attempt) {
    Name lasting = KeptEditName(file.name, attempt, limit, kind);
    *error = Calls().link(file.folder, name, file.folder, lasting);
    if (*error == 0) return lasting;
    if (*error != EEXIST) break;
  }
  return Name();
}

// Without a swap the result is renamed over the file, and the original is
// checked after the rename through a name of ours (its held name, or one made
// here): an edit in place since the check went to it, and is put back as the
// file, with the result kept under a lasting name. An editor's rename in that
// moment is not seen: its file lost the name to the result. Without links
// there is no name to check through, and the rename is all.
void RenameWithoutSwap(LoadedFile& file, std::string_view original, TempNameGuard& temp,
                       SaveNotes& notes) {
  TempNameGuard own(file.folder);
  int error = 0;
  if (file.held.empty()) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      Name candidate = TempName(kHeldEnd);
      error = Calls().link(file.folder, file.name, file.folder, candidate);
      if (error == 0) own.Set(std::move(candidate));
      if (error != EEXIST) break;
    }
    if (error != 0 && !LinksRefused(error)) throw FileError(file.path, msg::NotReplaced(error));
  }
  const Name watch = file.held.empty() ? own.name() : file.held;
  if ((error = Calls().rename(file.folder, temp.name(), file.name))) {
    throw FileError(file.path, msg::NotReplaced(error));
  }
  temp.Keep();
  bool same = watch.empty();
  const int examined = same ? 0 : ExamineSwappedOut(file, watch, original, &same);
  if (same) {
    const fs::path backupPath = file.movedBackup;
    if ((error = MoveToBackup(file))) KeepHeld(file, error);
    CopyBackupIfOpenedElsewhere(file, backupPath, original, notes);
    return;
  }
  // The result keeps a name of its own before the edit takes the file's.
  Name result = LinkLasting(file, file.name, kKeptResultEnd, &error);
  if (!result.empty() && (error = Calls().rename(file.folder, watch, file.name)) != 0) {
    Calls().remove(file.folder, std::exchange(result, Name()));
  }
  // The held name is spent either way: it is the file again, or the edit's.
  file.held.clear();
  own.Keep();
  if (result.empty()) throw FileError(file.path, KeepEdit(file, watch, error));
  Calls().flushFolder(file.folder);
  if (examined) throw FileError(file.path, msg::PutBackUnexamined(Shown(file.folder, result), examined));
  throw FileError(file.path, msg::EditPutBack(Shown(file.folder, result)));
}

// Puts the result at temp in the file's place, as ReplaceCreatureFile says, up
// to its folder's flush.
void PutInPlace(LoadedFile& file, std::string_view original, TempNameGuard& temp,
                SaveNotes& notes) {
  FileInfo now;
  int error = Calls().identifyName(file.folder, file.name, &now);
  if (error == ENOENT) throw FileError(file.path, msg::kChangedMeanwhile);
  if (error != 0) throw FileError(file.path, msg::NotExamined(error));
  if (!(now.identity == file.snapshot.info.identity)) {
    throw FileError(file.path, msg::kChangedMeanwhile);
  }
  const fs::path backupPath = file.movedBackup;
  // On Windows the open file would stand in the way of its own replacement.
  file.file.Close();
  error = Calls().exchange(file.folder, temp.name(), file.name);
  if (error == 0) {
    if ((error = MoveToBackup(file))) {
      // Undone: the original takes its name back, and the old backup stays.
      if (Calls().exchange(file.folder, temp.name(), file.name) != 0) KeepHeld(file, error);
      DropHeld(file);
      throw FileError(backupPath, msg::NotReplaced(error));
    }
    CheckSwappedOut(file, backupPath, original, temp, notes);
    CopyBackupIfOpenedElsewhere(file, backupPath, original, notes);
  } else if (error == kErrorNotSupported) {
    RenameWithoutSwap(file, original, temp, notes);
  } else {
    throw FileError(file.path, msg::NotReplaced(error));
  }
}

// After a save that failed the file stays as it was; its backup is then a copy
// of it, or, where that cannot be written either, the previous backup.
void BackupAfterFailedSave(LoadedFile& file, std::string_view original) {
  if (file.movedBackup.empty()) return;
  const fs::path backupPath = file.movedBackup;
  DropHeld(file);
  try {
    WriteCopiedBackup(file, file.folder, backupPath, original);
  } catch (const FileError&) {
  }
}

}  // namespace

LoadedFile LoadFile(const fs::path& path) {
  if (path.empty()) throw FileError(path, msg::kEmptyPath);
  const fs::path target = FinalTarget(path);
  LoadedFile file;
  file.path = path;
  file.name = target.filename().native();
  OpenedFolder folder;
  int error = OpenFolder(FolderOf(target), &folder);
  if (error == ENOENT || error == ENOTDIR) throw FileError(path, msg::kMissing);
  if (error != 0) throw FileError(path, msg::NotOpened(error));
  file.folder = folder.folder;
  file.folderGuard = std::move(folder.guard);
  Handle handle = kNoHandle;
  error = Calls().openRead(file.folder, file.name, &handle);
  file.file = FileGuard(handle);
  if (error == ENOENT) throw FileError(path, msg::kMissing);
  if (error == EISDIR) throw FileError(path, msg::kFolder);
  if (error == kErrorDeviceName) throw FileError(path, msg::kDeviceName);
  if (error != 0) throw FileError(path, msg::NotOpened(error));
  // The identity is taken before the read: an edit after it shows in it.
  FileInfo& info = file.snapshot.info;
  if ((error = Calls().identify(file.file.get(), &info))) {
    throw FileError(path, msg::NoDetails(error));
  }
  if (info.kind == FileKind::kFolder) throw FileError(path, msg::kFolder);
  // A pipe or a device never ends, or ends where no backup can be put beside it.
  if (info.kind != FileKind::kRegular) throw FileError(path, msg::kNotRegularRead);
  AskOthersOpen(file);
  if ((error = Calls().readAttributes(file.file.get(), &file.snapshot.attributes))) {
    throw FileError(path, msg::AttributesNotRead(error));
  }
  file.bytes = ReadToEnd(file.file.get(), info.identity.size, path);
  return file;
}

std::string LoadBytes(const fs::path& path, std::optional<FileId>* id) {
  if (!path.empty()) {
    Handle handle = kNoHandle;
    const int error = Calls().openPath(path, &handle);
    const FileGuard file(handle);
    FileInfo info;
    if (error == 0 && Calls().identify(file.get(), &info) == 0 &&
        info.kind == FileKind::kRegular) {
      if (id) *id = FileId{info.identity.device, info.identity.fileId};
      return ReadToEnd(file.get(), info.identity.size, path);
    }
  }
  // Whatever stands in the way is named as the whole load names it.
  LoadedFile file = LoadFile(path);
  const FileIdentity& identity = file.snapshot.info.identity;
  if (id) *id = FileId{identity.device, identity.fileId};
  return std::move(file.bytes);
}

void CheckReplaceable(const LoadedFile& file) {
  // Renaming over a read-only file would get around its owner's intent.
  if (file.snapshot.info.readOnly) throw FileError(file.path, msg::kReadOnly);
  const int error = Calls().mayWrite(file.folder, file.name);
  // A read-only file system is met, and named, where the backup is created.
  if (error != 0 && error != EROFS) throw FileError(file.path, msg::NotWritable(error));
}

std::optional<std::string> OwnerRefusal(const LoadedFile& file) {
  return OwnerRefusal(file.snapshot.info, file.folder, fs::path(file.path).filename().string());
}

std::optional<std::string> BackupNameRefusal(const LoadedFile& file, const fs::path& backupPath) {
  OpenedFolder own;
  const Folder* folder = &file.folder;
  if (FolderOf(backupPath) != file.folder.path) {
    // A folder that cannot be opened is met, and named, by the backup's save.
    if (OpenFolder(FolderOf(backupPath), &own) != 0) return std::nullopt;
    folder = &own.folder;
  }
  std::size_t limit = 0;
  // Where the limit cannot be asked, the save names what stops it.
  if (Calls().nameLimit(*folder, &limit) != 0 || limit == 0) return std::nullopt;
  const std::size_t length = backupPath.filename().native().size();
  if (length <= limit) return std::nullopt;
  const std::size_t fileLength = SystemPath(file.path).filename().native().size();
  return msg::BackupNameTooLong(length, limit, length > fileLength ? length - fileLength : 0);
}

namespace {

// What every backup's save begins with: the cleanup of its folder, the checks
// of what stands at its name, and the repair of a stopped run's leftovers.
// Returns the backup's folder: the file's own, or one opened into own.
const Folder& StartBackup(LoadedFile& file, const fs::path& backupPath, std::string_view original,
                          OpenedFolder& own) {
  const Folder& folder = BackupFolder(file, backupPath, own);
  RemoveStaleTemps(folder);
  const Name name = backupPath.filename().native();
  FileInfo old;
  int error = Calls().identifyName(folder, name, &old);
  if (error == 0 && old.kind == FileKind::kFolder) throw FileError(backupPath, msg::kFolderInTheWay);
  if (error == 0 && old.kind == FileKind::kOther) throw FileError(backupPath, msg::kNotRegularWrite);
  if (error != 0 && error != ENOENT) throw FileError(backupPath, msg::NotExamined(error));
  RepairStoppedRun(file, folder, backupPath,
                   error == 0 && SameFile(old.identity, file.snapshot.info.identity), original);
  return folder;
}

// Holds the original under a temporary name until it takes the backup's;
// false where it cannot be so.
bool HoldOriginal(LoadedFile& file, const Folder& folder, const fs::path& backupPath) {
  // A file of several names keeps its old text under the others: the backup
  // must not become one more name of what they may change. A backup in
  // another folder is a copy too: the original's held name stays in its own.
  // A file another program has open is a copy too: that program may write
  // to the original after the run.
  if (&folder != &file.folder || file.snapshot.info.linkCount != 1 || file.openElsewhere) {
    return false;
  }
  TempNameGuard held(file.folder);
  if (!LinkOriginal(file, file.folder, backupPath, held)) return false;
  file.movedBackup = backupPath;
  file.held = held.Keep();
  try {
    TakeChangeTime(file);
  } catch (const FileError&) {
    DropHeld(file);
    throw;
  }
  return true;
}

}  // namespace

SaveNotes WriteBackup(LoadedFile& file, const fs::path& backupPath, std::string_view original,
                      bool byLink, const std::function<void()>& beforeCopy) {
  OpenedFolder own;
  const Folder& folder = StartBackup(file, backupPath, original, own);
  if (byLink && HoldOriginal(file, folder, backupPath)) return {};
  if (beforeCopy) beforeCopy();
  WriteCopiedBackup(file, folder, backupPath, original);
  return {};
}

PendingSave::PendingSave(PendingSave&& other) noexcept
    : temp(std::move(other.temp)),
      folder(other.folder),
      name(std::exchange(other.name, Name())),
      unnamed(other.unnamed) {}

PendingSave& PendingSave::operator=(PendingSave&& other) noexcept {
  if (this != &other) {
    if (!name.empty()) Calls().remove(folder, name);
    temp = std::move(other.temp);
    folder = other.folder;
    name = std::exchange(other.name, Name());
    unnamed = other.unnamed;
  }
  return *this;
}

PendingSave::~PendingSave() {
  // Closed first: on Windows an open file cannot lose its name.
  temp.Close();
  if (!name.empty()) Calls().remove(folder, name);
}

PendingSave PrepareReplace(LoadedFile& file, std::string_view original,
                           std::span<const std::string_view> pieces) {
  try {
    // The backup's folder was cleaned already; a file named through a link is
    // saved in its target's folder, where a killed run left its files as well.
    RemoveStaleTemps(file.folder);
    return StartTemp(file.folder, pieces, &file.snapshot, false, file.path);
  } catch (const FileError&) {
    BackupAfterFailedSave(file, original);
    throw;
  }
}

int SyncPending(const PendingSave& save) { return Calls().flush(save.temp.get()); }

SaveNotes CommitReplace(LoadedFile& file, std::string_view original, PendingSave& save,
                        int syncError) {
  SaveNotes notes;
  try {
    TempNameGuard temp(file.folder);
    FinishTemp(save, syncError, file.path, temp);
    PutInPlace(file, original, temp, notes);
  } catch (const FileError&) {
    BackupAfterFailedSave(file, original);
    throw;
  }
  const std::uint64_t links = file.snapshot.info.linkCount;
  if (links > 1) notes.warnings.push_back(msg::HardLinksLeft(links));
  return notes;
}

void FlushSavedFolder(const LoadedFile& file) { FlushFolder(file.folder, file.path); }

void AbandonSave(LoadedFile& file) { DropHeld(file); }

SaveNotes ReplaceCreatureFile(LoadedFile& file, std::string_view original,
                              std::span<const std::string_view> pieces) {
  PendingSave save = PrepareReplace(file, original, pieces);
  const int synced = SyncPending(save);
  SaveNotes notes = CommitReplace(file, original, save, synced);
  FlushSavedFolder(file);
  return notes;
}

void WriteWholeFile(const fs::path& path, std::string_view bytes) {
  if (path.empty()) throw FileError(path, msg::kEmptyPath);
  OpenedFolder opened;
  if (const int error = OpenFolder(FolderOf(path), &opened)) {
    throw FileError(path, msg::NoTempFile(opened.folder.path.string(), error));
  }
  const Folder& folder = opened.folder;
  RemoveStaleTemps(folder);
  const Name name = path.filename().native();
  FileInfo old;
  int error = Calls().identifyName(folder, name, &old);
  if (error == 0 && old.kind == FileKind::kFolder) throw FileError(path, msg::kFolderInTheWay);
  if (error == 0 && old.kind == FileKind::kOther) throw FileError(path, msg::kNotRegularWrite);
  if (error != 0 && error != ENOENT) throw FileError(path, msg::NotExamined(error));
  TempNameGuard temp(folder);
  const std::string_view pieces[] = {bytes};
  WriteTemp(folder, pieces, nullptr, false, path, temp);
  if ((error = Calls().rename(folder, temp.name(), name))) {
    throw FileError(path, msg::NotReplaced(error));
  }
  temp.Keep();
  FlushFolder(folder, path);
}

std::optional<FileId> IdentifyFile(const fs::path& path) {
  if (path.empty()) return std::nullopt;
  FileInfo info;
  if (Calls().identifyPath(path, &info) != 0) return std::nullopt;
  return FileId{info.identity.device, info.identity.fileId};
}

}  // namespace quilvex
