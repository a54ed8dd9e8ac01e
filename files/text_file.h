// Whole-file load and save of a creature file. Saves never leave a half-written
// file: the bytes go to a temporary file beside the target (an unnamed one where
// the file system has them, so that a crash leaves nothing behind), reach the
// disk, and only then take the target's place; the folder is flushed after.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quilvex {

// What the saves need to know of a creature file as it was read: which file it
// was, who may read it, and what else it carries.
struct FileSnapshot {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;  // modification time, in nanoseconds
  std::uint32_t mode = 0;       // permission bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t linkCount = 1;  // names the file has (hard links)
  // Extended attributes, ACLs included: name and value.
  std::vector<std::pair<std::string, std::string>> attributes;
};

struct LoadedFile {
  std::string bytes;
  FileSnapshot snapshot;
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

// Reads the file at path; raises FileError when it cannot be read.
LoadedFile LoadFile(const std::filesystem::path& path);

// Returns the file that path names now, or nothing when it cannot be looked at.
std::optional<FileId> IdentifyFile(const std::filesystem::path& path);

// Writes the backup of the file described by original. A symbolic link at
// backupPath is replaced, never followed. The backup gets the original's
// permission bits, owner and group and extended attributes; when it cannot get
// its owner and group, only its owner may read it.
SaveNotes WriteBackup(const std::filesystem::path& backupPath, std::string_view bytes,
                      const FileSnapshot& original);

// Replaces the creature file at path (a link is followed) by bytes, keeping its
// permission bits, owner, group and extended attributes, unless it is no longer
// the file that was read: then FileError, and the file is left as it is.
SaveNotes ReplaceCreatureFile(const std::filesystem::path& path, std::string_view bytes,
                              const FileSnapshot& original);

// Replaces the file at path by bytes, or raises FileError and leaves it as it was.
// A symbolic link is followed, so the link stays and its target gets the bytes;
// a target that is read-only is not replaced.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quilvex
