// Whole-file load and save of a creature file, the same protocol on every
// system. A save never leaves a half-written file: the bytes go to a temporary
// file beside the target, reach the disk, and only then take the target's
// place; the file that was read is checked again after that, and an edit made
// meanwhile is put back. The backup is the untouched original itself, renamed
// to the backup's name right after the result took the file's name, where the
// file system allows it, and a copy elsewhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_calls.h"

namespace quilvex {

// What the saves need to know of a creature file as it was read.
struct FileSnapshot {
  FileInfo info;  // taken once, before the read
  Attributes attributes;
};

// A creature file as read, with the folder and the file still open: the saves
// work relative to them, and on Windows the open file keeps other programs
// from changing it until the save.
struct LoadedFile {
  std::string bytes;
  FileSnapshot snapshot;
  std::filesystem::path path;  // as the user named it, for messages
  Name name;                   // the file that holds the bytes (links followed), in folder
  Folder folder;
  FileGuard folderGuard;
  FileGuard file;
  // The backup that the original itself becomes once the result has taken its
  // place; until then the original has a second, temporary name (held) in its
  // folder, never the backup's name, so that no stop leaves the backup a second
  // name of the file. Empty where the backup is a copy, written already.
  std::filesystem::path movedBackup;
  Name held;
  // Another program had the file open at the load: a write of its after the
  // run would go to the original, so the backup is a copy.
  bool openElsewhere = false;
};

// Which file a path names, following links; two paths of one file give the same.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
  auto operator<=>(const FileId&) const = default;
};

// What a save could not keep of the original; the save itself succeeded.
struct SaveNotes {
  std::vector<std::string> warnings;
};

// Reads the file at path; raises FileError when it cannot be read, or when what
// it carries (its extended attributes) cannot be.
LoadedFile LoadFile(const std::filesystem::path& path);

// Reads the file at path for a run that writes nothing, asking the system only
// what the read needs: no folder, no attributes, no links looked at one by
// one. Raises the FileError LoadFile raises where the file cannot be read.
// With id, also tells which file was read, as IdentifyFile would have.
std::string LoadBytes(const std::filesystem::path& path, std::optional<FileId>* id = nullptr);

// Raises FileError when the file could not be replaced (read-only, not this
// user's to write), before anything is written.
void CheckReplaceable(const LoadedFile& file);

// Returns why a rewrite by this process would change the file's owner or group,
// saying whose it is and what to do, or nothing when it would not.
std::optional<std::string> OwnerRefusal(const LoadedFile& file);

// Writes a file of this program's own (a report) whole or not at all: bytes
// go to a temporary file in its folder, reach the disk, and are renamed over
// whatever file or link stands at path. Raises FileError, leaving path as it
// was, when that cannot be done.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// Returns why no backup can be named backupPath (a name longer than its file
// system allows), saying what to do, or nothing when it can.
std::optional<std::string> BackupNameRefusal(const LoadedFile& file,
                                             const std::filesystem::path& backupPath);

// Returns the file that path names now, or nothing when it cannot be looked at.
std::optional<FileId> IdentifyFile(const std::filesystem::path& path);

// Writes the backup of file at backupPath, replacing whatever stands there by
// a rename (a link is replaced, never followed; a read-only old backup too).
// With byLink the backup is the original itself where the file system allows
// it: only for a file that the run then replaces, and only once the result is
// in place (ReplaceCreatureFile renames it); till then the old backup stays.
// Otherwise, for a file of several names, or a backup in another folder, it is
// a copy with the original's permission bits, owner, group and extended
// attributes. original is the file's bytes as read.
// A backup that a stopped run left as a second name of the file is made a copy
// of its own first, and a stopped run's temporary name of the file removed.
// beforeCopy, where given, is called just before a copy is written: a batch
// puts the files it holds in place first, so that a copy's own sync never
// waits in the middle of a group.
SaveNotes WriteBackup(LoadedFile& file, const std::filesystem::path& backupPath,
                      std::string_view original, bool byLink,
                      const std::function<void()>& beforeCopy = {});

// A result written to its temporary file beside the creature file and not yet
// flushed: what a batch holds of each file of a group between writing them all
// and making them durable together. A temporary that is never put in place is
// removed when this goes (an unnamed one leaves nothing).
struct PendingSave {
  PendingSave() = default;
  PendingSave(PendingSave&& other) noexcept;
  PendingSave& operator=(PendingSave&& other) noexcept;
  PendingSave(const PendingSave&) = delete;
  PendingSave& operator=(const PendingSave&) = delete;
  ~PendingSave();

  FileGuard temp;
  Folder folder;    // the creature file's; its LoadedFile keeps it open
  Name name;        // empty while the temporary has no name
  bool unnamed = false;
};

// The three phases of ReplaceCreatureFile, for a batch that saves a group of
// files at once. PrepareReplace writes the pieces to a temporary file with the
// original's metadata; SyncPending makes them durable and returns the error
// (several saves may be synced at once, from threads of their own);
// CommitReplace, given that error, puts the result in the file's place with
// every check ReplaceCreatureFile makes, and the original under the backup's
// name. The flush of the folder is the caller's, once for all the files of a
// group in it (FlushSavedFolder). Each raises what ReplaceCreatureFile raises
// at that point, and puts the backup right as it does.
PendingSave PrepareReplace(LoadedFile& file, std::string_view original,
                           std::span<const std::string_view> pieces);
int SyncPending(const PendingSave& save);
SaveNotes CommitReplace(LoadedFile& file, std::string_view original, PendingSave& save,
                        int syncError);
void FlushSavedFolder(const LoadedFile& file);

// Gives up a save before its commit: the original loses the temporary name
// that was to become its backup, and the previous backup stays.
void AbandonSave(LoadedFile& file);

// Replaces the creature file by the concatenation of pieces, keeping its
// permission bits, owner, group and extended attributes, unless it is no longer
// the file that was read (original holds the bytes that were read): then
// FileError, and the file is left as it is. Where the original was to become
// the backup, the backup is then made a copy of original before the error
// goes up; where that fails too, the previous backup stays.
SaveNotes ReplaceCreatureFile(LoadedFile& file, std::string_view original,
                              std::span<const std::string_view> pieces);

}  // namespace quilvex
