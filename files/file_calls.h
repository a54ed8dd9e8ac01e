// The basic file operations the load and the save are built of, one table per
// system (file_calls_posix.cpp, file_calls_win32.cpp). Tests put failing ones in
// place to make a disk fill up, a flush fail or a rename be refused; the program
// itself always uses the system's own. Every operation returns 0 or the error
// (an errno value, or one of the codes below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quilvex {

#ifdef _WIN32
using Handle = void*;  // a Win32 HANDLE
inline Handle const kNoHandle = reinterpret_cast<Handle>(static_cast<std::intptr_t>(-1));
#else
using Handle = int;  // a descriptor
inline constexpr Handle kNoHandle = -1;
#endif
using Name = std::filesystem::path::string_type;

// Errors that have no errno: the system's own words for them would mislead.
inline constexpr int kErrorInUse = -2;       // another program has the file open
inline constexpr int kErrorDeviceName = -3;  // a name Windows keeps for a device
inline constexpr int kErrorNotSupported = -4;  // the file system cannot do this

// A folder that names are taken relative to: open on POSIX, so that the length
// of its path does not matter; its path on Windows, which has no such calls.
struct Folder {
  Handle handle = kNoHandle;
  std::filesystem::path path;
};

// What tells one state of a file from any other: an edit changes the size, the
// modification time or the change time, and only the last cannot be set back.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t fileId = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class FileKind { kRegular, kFolder, kLink, kOther };

struct FileInfo {
  FileIdentity identity;
  FileKind kind = FileKind::kRegular;
  std::uint32_t mode = 0;  // permission bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t linkCount = 1;  // names the file has (hard links)
  bool readOnly = false;        // no write bit, or Windows' read-only attribute
};

// Extended attributes, ACLs included: name and value. On Windows the one
// attribute is the file's security descriptor (owner, group and access list).
using Attributes = std::vector<std::pair<std::string, std::string>>;
inline constexpr const char* kSecurityAttribute = "security descriptor";

struct FileCalls {
  int (*openFolder)(const std::filesystem::path& path, Handle* folder);
  // Opens a file for reading; on Windows others may read it but not change it
  // while it is open.
  int (*openRead)(const Folder& folder, const Name& name, Handle* file);
  int (*identify)(Handle file, FileInfo* info);
  // Opens the file at path for reading as openRead does, links followed, with
  // no folder: all a run that writes nothing needs.
  int (*openPath)(const std::filesystem::path& path, Handle* file);
  // The file path names, links followed.
  int (*identifyPath)(const std::filesystem::path& path, FileInfo* info);
  // The file a name in folder stands for; a link is not followed.
  int (*identifyName)(const Folder& folder, const Name& name, FileInfo* info);
  int (*read)(Handle file, void* buffer, std::size_t count, std::size_t* got);
  int (*readAttributes)(Handle file, Attributes* attributes);
  // Whether this process may write the file (the system's own rules, ACLs included).
  int (*mayWrite)(const Folder& folder, const Name& name);
  // A file no other process can have named yet; kErrorNotSupported where the
  // file system has none, so that the caller names its own.
  int (*createUnnamed)(const Folder& folder, Handle* file);
  int (*nameUnnamed)(Handle file, const Folder& folder, const Name& name);
  int (*createNew)(const Folder& folder, const Name& name, Handle* file);  // fails if it exists
  int (*write)(Handle file, const void* buffer, std::size_t count, std::size_t* written);
  int (*setOwner)(Handle file, std::uint32_t owner, std::uint32_t group);
  int (*setMode)(Handle file, std::uint32_t mode);
  int (*setAttribute)(Handle file, const std::string& name, const std::string& value);
  // Removes an extended attribute: one a new file got from its folder (a
  // default ACL) that the original did not have.
  int (*removeAttribute)(Handle file, const std::string& name);
  int (*flush)(Handle file);
  int (*close)(Handle file);
  // Gives the file named from in folder `fromFolder` a second name.
  int (*link)(const Folder& fromFolder, const Name& from, const Folder& to, const Name& name);
  // Swaps two files: afterwards `target` names the file that was `temp` and
  // `temp` the one that was `target`. kErrorNotSupported where that cannot be.
  // Where the swap is two steps, the file moved out waits at SwappedName(temp).
  int (*exchange)(const Folder& folder, const Name& temp, const Name& target);
  int (*rename)(const Folder& folder, const Name& from, const Name& to);  // replaces `to`
  // Renames without replacing: EEXIST where `to` names a file already.
  int (*renameNew)(const Folder& folder, const Name& from, const Name& to);
  int (*remove)(const Folder& folder, const Name& name);
  int (*flushFolder)(const Folder& folder);
  // The names in folder that begin with `start`, each with the later of its
  // modification and change times, in ns since 1970: a new name of an old file
  // (a link, a rename) is as new as the name. Only those names are looked at:
  // a folder of a mod may hold thousands of others.
  int (*listFolder)(const Folder& folder, const Name& start,
                    std::vector<std::pair<Name, std::int64_t>>* names);
  // The longest name the folder's file system takes, counted as Name counts
  // (bytes; UTF-16 units on Windows); 0 where it sets no limit.
  int (*nameLimit)(const Folder& folder, std::size_t* limit);
  // Whether another process has the file open: 0 when none has, EAGAIN when
  // one has, kErrorNotSupported where that cannot be told. 0 on Windows, where
  // the open file keeps writers out (openRead) until the replace.
  int (*othersOpen)(Handle file);
};

// Where a swap in two steps keeps the file it moved out of target's place
// until it takes temp's name; a run killed between them leaves it, and the
// cleanup of killed runs' temporary files knows it by this name.
inline Name SwappedName(const Name& temp) { return temp + Name::value_type('~'); }

// Returns path as the system takes it when it opens the file: on Windows
// without the dots and blanks that end its last name, which Win32 drops
// ("x.json." opens x.json); elsewhere path itself.
std::filesystem::path SystemPath(const std::filesystem::path& path);

// Returns the system's own calls.
FileCalls SystemFileCalls();

// The permission bits a new file of this process gets (none on Windows).
std::uint32_t NewFileMode();

// How many files this process may hold open at once, after raising its own
// limit as far as the system lets it (a batch that saves as a group holds
// several for each file); Windows sets no such limit that a batch meets.
std::size_t OpenFilesAllowed();

// Returns the calls the file layer goes through; a test that replaces any of
// them puts SystemFileCalls() back when it ends.
FileCalls& CurrentFileCalls();

// The one owner of a descriptor or handle: closed when the guard goes.
class FileGuard {
 public:
  FileGuard() = default;
  explicit FileGuard(Handle handle) : handle_(handle) {}
  FileGuard(FileGuard&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}
  FileGuard& operator=(FileGuard&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
  }
  FileGuard(const FileGuard&) = delete;
  FileGuard& operator=(const FileGuard&) = delete;
  ~FileGuard() { Close(); }

  Handle get() const { return handle_; }
  bool open() const { return handle_ != kNoHandle; }
  // Closes now; returns the close's error, which a network file system may use
  // to report a full disk.
  int Close() {
    if (handle_ == kNoHandle) return 0;
    return CurrentFileCalls().close(std::exchange(handle_, kNoHandle));
  }

 private:
  Handle handle_ = kNoHandle;
};

}  // namespace quilvex
