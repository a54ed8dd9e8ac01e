// The POSIX side of the file layer. The calls the fault tests make fail go
// through FileCalls; stat, lstat, fchmod, umask, unlink and the attribute reads
// are called directly.
#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "files/file_bytes.h"
#include "files/file_calls.h"
#include "files/file_messages.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;

// File names may hold at most this many bytes on the file systems we meet.
constexpr std::size_t kNameMax = 255;
constexpr std::size_t kTempTail = 6;  // the random letters after the suffix
constexpr std::string_view kTempSuffix = ".quilvex-";

// The ACL of a file, as the kernel keeps it among the extended attributes.
constexpr std::string_view kAccessAcl = "system.posix_acl_access";

namespace msg = file_messages;

FileCalls& Calls() { return CurrentFileCalls(); }

std::int64_t ModifiedNs(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// A save's temporary file: closed, and removed if it got a name, unless kept.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) Calls().close(fd_);
    if (!path_.empty() && !kept_) ::unlink(path_.c_str());
  }
  void Open(int fd, bool unnamed, std::string path) {
    fd_ = fd;
    unnamed_ = unnamed;
    path_ = std::move(path);
  }
  int fd() const { return fd_; }
  bool unnamed() const { return unnamed_; }
  const std::string& path() const { return path_; }
  void Name(std::string path) { path_ = std::move(path); }
  int Close() {
    const int result = Calls().close(fd_);
    fd_ = -1;
    return result;
  }
  void Keep() { kept_ = true; }

 private:
  int fd_ = -1;
  bool unnamed_ = false;
  std::string path_;
  bool kept_ = false;
};

// Follows symbolic links to the file that really holds the bytes.
fs::path FinalTarget(const fs::path& path) {
  fs::path target = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(target, error)) return target;
    const fs::path link = fs::read_symlink(target, error);
    if (error) throw FileError(path, "its link cannot be followed: " + error.message());
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  throw FileError(path, "it is a chain of symbolic links that does not end");
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The temporary file's name: hidden, after the target's so that one left by a
// crash can be recognised, and short enough that a target whose own name is as
// long as the system allows still gets one. The X's are for mkstemp.
std::string TempPattern(const std::string& targetName) {
  std::size_t keep = std::min(targetName.size(), kNameMax - 1 - kTempSuffix.size() - kTempTail);
  // Cut before a UTF-8 continuation byte, so the name stays readable.
  while (keep > 0 && keep < targetName.size() &&
         (static_cast<unsigned char>(targetName[keep]) & 0xC0) == 0x80) {
    --keep;
  }
  return "." + targetName.substr(0, keep) + std::string(kTempSuffix) + std::string(kTempTail, 'X');
}

// Replaces the X's at the end of pattern by random letters.
std::string RandomName(std::string pattern) {
  static std::mt19937_64 random{std::random_device{}()};
  constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (std::size_t i = pattern.size() - kTempTail; i < pattern.size(); ++i) {
    pattern[i] = kLetters[random() % kLetters.size()];
  }
  return pattern;
}

bool UnnamedUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// Creates the temporary file of a save in folder: unnamed where the file system
// can, so that nothing is left if the process dies before the rename.
void CreateTemp(TempFile& temp, const fs::path& folder, const std::string& pattern,
                const fs::path& path) {
  const int fd = Calls().openUnnamed(folder.c_str(), 0600);
  if (fd >= 0) {
    temp.Open(fd, true, {});
    return;
  }
  if (UnnamedUnsupported(errno)) {
    std::string name = (folder / pattern).string();
    const int named = Calls().makeTemp(name.data());
    if (named >= 0) {
      temp.Open(named, false, name);
      return;
    }
  }
  throw FileError(path, msg::NoTempFile(folder.string(), errno));
}

// Gives an unnamed temporary file a name beside its target, just before the rename.
void NameTemp(TempFile& temp, const fs::path& folder, const std::string& pattern,
              const fs::path& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = (folder / RandomName(pattern)).string();
    if (Calls().linkUnnamed(temp.fd(), name.c_str()) == 0) {
      temp.Name(name);
      return;
    }
    if (errno != EEXIST) throw FileError(path, msg::NotWritten(errno));
  }
  throw FileError(path, msg::NotWritten(EEXIST));
}

// Reads the extended attributes of the open file fd; a file system without
// them gives none.
std::vector<std::pair<std::string, std::string>> ReadAttributes(int fd) {
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<char> names;
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0) return attributes;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return attributes;  // it grew meanwhile: ask again
  }
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    std::string value;
    for (;;) {
      const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<std::size_t>(size));
      const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
      if (got >= 0) {
        value.resize(static_cast<std::size_t>(got));
        attributes.emplace_back(name, value);
        break;
      }
      if (errno != ERANGE) break;
    }
  }
  return attributes;
}

// What one save is to do.
struct SaveRequest {
  fs::path path;                 // as the user named it, for messages
  bool followLinks = true;       // false: a link at path is replaced, not followed
  const FileSnapshot* original;  // the creature file as read; nullptr: keep the target's own
  bool checkUnchanged = false;   // refuse when the target is no longer the original
  const char* what = "file";     // "backup" or "file", for warnings
};

// The state of the save's target before the save.
struct TargetState {
  bool exists = false;
  struct stat info {};
};

TargetState ExamineTarget(const fs::path& target, const SaveRequest& request) {
  TargetState state;
  const int result = request.followLinks ? ::stat(target.c_str(), &state.info)
                                         : ::lstat(target.c_str(), &state.info);
  if (result != 0) {
    if (errno == ENOENT) return state;
    throw FileError(request.path, "cannot be examined before it is replaced (" + msg::ErrnoText(errno) +
                                      "); the file was left as it was");
  }
  state.exists = true;
  const mode_t type = state.info.st_mode & S_IFMT;
  if (type == S_IFLNK) return state;  // a backup's link: replaced by the backup itself
  if (type == S_IFDIR) {
    throw FileError(request.path, msg::kFolderInTheWay);
  }
  if (type != S_IFREG) {
    throw FileError(request.path, msg::kNotRegularWrite);
  }
  // A file without any write bit is read-only for its owner's intent even where
  // the system would let us write (as root): renaming over it must not get
  // around that.
  if ((state.info.st_mode & 0222) == 0) {
    throw FileError(request.path, msg::kReadOnly);
  }
  if (Calls().access(target.c_str(), W_OK) != 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM) {
      throw FileError(request.path, "this user may not write the file (" + msg::ErrnoText(error) +
                                        "), so it was not replaced");
    }
    throw FileError(request.path, "the file cannot be written (" + msg::ErrnoText(error) +
                                      "), so it was not replaced");
  }
  return state;
}

// Gives the temporary file the original's owner, group, permission bits and
// extended attributes. A backup that cannot have the original's owner and group
// is left readable by its owner only, and without the original's ACL.
void CopyMetadata(const TempFile& temp, const SaveRequest& request, const TargetState& target,
                  SaveNotes& notes) {
  mode_t mode = 0666 & ~CurrentUmask();
  if (request.original == nullptr) {
    if (target.exists && !S_ISLNK(target.info.st_mode)) {
      mode = target.info.st_mode & 07777;
      Calls().fchown(temp.fd(), target.info.st_uid, target.info.st_gid);
    }
    if (::fchmod(temp.fd(), mode) != 0) throw FileError(request.path, msg::NotWritten(errno));
    return;
  }
  const FileSnapshot& original = *request.original;
  const bool backup = !request.followLinks;
  mode = original.mode & (backup ? 0777 : 07777);
  struct stat own {};
  if (Calls().fstat(temp.fd(), &own) != 0) throw FileError(request.path, msg::NotWritten(errno));
  bool sameOwners = own.st_uid == original.owner && own.st_gid == original.group;
  if (!sameOwners) {
    // Keeping the owner needs rights we may not have; then at least the group.
    if (Calls().fchown(temp.fd(), original.owner, original.group) != 0) {
      Calls().fchown(temp.fd(), static_cast<uid_t>(-1), original.group);
    }
    if (Calls().fstat(temp.fd(), &own) != 0) throw FileError(request.path, msg::NotWritten(errno));
    sameOwners = own.st_uid == original.owner && own.st_gid == original.group;
  }
  const bool narrowed = backup && !sameOwners;
  if (narrowed) mode &= 0700;
  if (::fchmod(temp.fd(), mode) != 0) throw FileError(request.path, msg::NotWritten(errno));
  // The ACL goes on after the permission bits: set first, they would turn its
  // mask into group bits.
  for (const auto& [name, value] : original.attributes) {
    std::string why;
    if (narrowed && name == kAccessAcl) {
      why = "its owner and group could not be kept, so it is readable by its owner only";
    } else if (Calls().setAttribute(temp.fd(), name.c_str(), value.data(), value.size()) != 0) {
      why = msg::ErrnoText(errno);
    } else {
      continue;
    }
    notes.warnings.push_back("the " + std::string(request.what) +
                             " could not keep the extended attribute " + name + " (" + why + ")");
  }
}

void FlushFolder(const fs::path& folder, const SaveRequest& request) {
  // The rename is on the disk only once its folder is; if that fails, a power
  // loss may undo the save.
  const auto failed = [&](int error) {
    return FileError(request.path, "was saved, but its folder " + folder.string() +
                                       " could not be flushed to the disk (" + msg::ErrnoText(error) +
                                       "), so the save may not survive a power loss");
  };
  const int dirFd = Calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dirFd < 0) throw failed(errno);
  // Some file systems cannot flush a folder at all and say so with EINVAL.
  if (Calls().fsync(dirFd) != 0 && errno != EINVAL) {
    const int error = errno;
    Calls().close(dirFd);
    throw failed(error);
  }
  Calls().close(dirFd);
}

bool SameFile(const struct stat& now, const FileSnapshot& original) {
  return static_cast<std::uint64_t>(now.st_dev) == original.device &&
         static_cast<std::uint64_t>(now.st_ino) == original.inode &&
         static_cast<std::uint64_t>(now.st_size) == original.size &&
         ModifiedNs(now) == original.modifiedNs;
}

SaveNotes Save(const SaveRequest& request, std::string_view bytes) {
  const fs::path target = request.followLinks ? FinalTarget(request.path) : request.path;
  const TargetState state = ExamineTarget(target, request);

  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string pattern = TempPattern(target.filename().string());
  TempFile temp;
  CreateTemp(temp, folder, pattern, request.path);

  SaveNotes notes;
  WriteAll(Calls().write, temp.fd(), bytes, request.path);
  CopyMetadata(temp, request, state, notes);
  if (Calls().fsync(temp.fd()) != 0) throw FileError(request.path, msg::NotWritten(errno));
  if (temp.unnamed()) NameTemp(temp, folder, pattern, request.path);
  // Some file systems (network ones) report a full disk only when the file is closed.
  if (temp.Close() != 0) throw FileError(request.path, msg::NotWritten(errno));
  if (request.checkUnchanged) {
    struct stat now {};
    if (::stat(target.c_str(), &now) != 0 || !SameFile(now, *request.original)) {
      throw FileError(request.path, msg::kChangedMeanwhile);
    }
  }
  if (Calls().rename(temp.path().c_str(), target.c_str()) != 0) {
    throw FileError(request.path, msg::NotReplaced(errno));
  }
  temp.Keep();
  FlushFolder(folder, request);
  return notes;
}

}  // namespace

LoadedFile LoadFile(const fs::path& path) {
  if (path.empty()) throw FileError(path, msg::kEmptyPath);
  // Without O_NONBLOCK a named pipe would keep the batch waiting for a writer.
  const int fd = Calls().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) throw FileError(path, msg::kMissing);
    throw FileError(path, msg::NotOpened(error));
  }
  struct stat info {};
  if (Calls().fstat(fd, &info) != 0) {
    const int error = errno;
    Calls().close(fd);
    throw FileError(path, msg::NoDetails(error));
  }
  if (!S_ISREG(info.st_mode)) {
    Calls().close(fd);
    if (S_ISDIR(info.st_mode)) throw FileError(path, msg::kFolder);
    // A pipe or a device never ends, or ends where no backup can be put beside it.
    throw FileError(path, msg::kNotRegularRead);
  }
  LoadedFile file;
  try {
    file.bytes = ReadToEnd(Calls().read, fd, static_cast<std::uintmax_t>(info.st_size), path);
    file.snapshot.attributes = ReadAttributes(fd);
  } catch (...) {  // a failed read, or no memory for the bytes or the attributes
    Calls().close(fd);
    throw;
  }
  FileSnapshot& snapshot = file.snapshot;
  snapshot.device = static_cast<std::uint64_t>(info.st_dev);
  snapshot.inode = static_cast<std::uint64_t>(info.st_ino);
  snapshot.size = static_cast<std::uint64_t>(info.st_size);
  snapshot.modifiedNs = ModifiedNs(info);
  snapshot.mode = info.st_mode & 07777;
  snapshot.owner = info.st_uid;
  snapshot.group = info.st_gid;
  snapshot.linkCount = static_cast<std::uint64_t>(info.st_nlink);
  Calls().close(fd);
  return file;
}

std::optional<FileId> IdentifyFile(const fs::path& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

SaveNotes WriteBackup(const fs::path& backupPath, std::string_view bytes,
                      const FileSnapshot& original) {
  return Save(SaveRequest{backupPath, false, &original, false, "backup"}, bytes);
}

SaveNotes ReplaceCreatureFile(const fs::path& path, std::string_view bytes,
                              const FileSnapshot& original) {
  SaveNotes notes = Save(SaveRequest{path, true, &original, true, "file"}, bytes);
  if (original.linkCount > 1) notes.warnings.push_back(msg::HardLinksLeft(original.linkCount));
  return notes;
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes) {
  Save(SaveRequest{path, true, nullptr, false, "file"}, bytes);
}

}  // namespace quilvex
