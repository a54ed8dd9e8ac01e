// The file layer's operations on Linux and other POSIX systems: every name is
// taken relative to an open folder, so a path as long as the system allows
// still gets its temporary files.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "files/file_calls.h"

namespace quilvex {
namespace {

int Result(int result) { return result == 0 ? 0 : errno; }

std::int64_t Ns(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileInfo InfoOf(const struct stat& s) {
  FileInfo info;
  info.identity = FileIdentity{static_cast<std::uint64_t>(s.st_dev),
                               static_cast<std::uint64_t>(s.st_ino),
                               static_cast<std::uint64_t>(s.st_size), Ns(s.st_mtim),
                               Ns(s.st_ctim)};
  info.kind = S_ISREG(s.st_mode)   ? FileKind::kRegular
              : S_ISDIR(s.st_mode) ? FileKind::kFolder
              : S_ISLNK(s.st_mode) ? FileKind::kLink
                                   : FileKind::kOther;
  info.mode = s.st_mode & 07777;
  info.owner = s.st_uid;
  info.group = s.st_gid;
  info.linkCount = static_cast<std::uint64_t>(s.st_nlink);
  // A file without any write bit is read-only by its owner's intent even where
  // the system would let this process write it (as root).
  info.readOnly = (s.st_mode & 0222) == 0;
  return info;
}

int OpenFolder(const std::filesystem::path& path, Handle* folder) {
  *folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return *folder >= 0 ? 0 : errno;
}

// Without O_NONBLOCK a named pipe would keep the batch waiting for a writer.
int OpenRead(const Folder& folder, const Name& name, Handle* file) {
  *file = ::openat(folder.handle, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  return *file >= 0 ? 0 : errno;
}

int Identify(Handle file, FileInfo* info) {
  struct stat s {};
  if (::fstat(file, &s) != 0) return errno;
  *info = InfoOf(s);
  return 0;
}

int OpenPath(const std::filesystem::path& path, Handle* file) {
  *file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  return *file >= 0 ? 0 : errno;
}

int IdentifyPath(const std::filesystem::path& path, FileInfo* info) {
  struct stat s {};
  if (::stat(path.c_str(), &s) != 0) return errno;
  *info = InfoOf(s);
  return 0;
}

int IdentifyName(const Folder& folder, const Name& name, FileInfo* info) {
  struct stat s {};
  if (::fstatat(folder.handle, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  *info = InfoOf(s);
  return 0;
}

int Read(Handle file, void* buffer, std::size_t count, std::size_t* got) {
  const ssize_t n = ::read(file, buffer, count);
  if (n < 0) return errno;
  *got = static_cast<std::size_t>(n);
  return 0;
}

// A file system without attributes has none to keep; any other failure is an
// error, since taking it for "none" would drop the file's ACL.
int ReadAttributes(Handle file, Attributes* attributes) {
  attributes->clear();
  std::string names;
  for (;;) {
    const ssize_t size = ::flistxattr(file, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? 0 : errno;
    if (size == 0) return 0;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(file, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return errno;  // ERANGE: the list grew meanwhile; ask again
  }
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    std::string value;
    for (;;) {
      const ssize_t size = ::fgetxattr(file, name.c_str(), nullptr, 0);
      if (size < 0 && errno == ENODATA) break;  // removed since the list was read
      if (size < 0) return errno;
      value.resize(static_cast<std::size_t>(size));
      const ssize_t got = ::fgetxattr(file, name.c_str(), value.data(), value.size());
      if (got >= 0) {
        value.resize(static_cast<std::size_t>(got));
        attributes->emplace_back(name, value);
        break;
      }
      if (errno != ERANGE) return errno;
    }
  }
  return 0;
}

int MayWrite(const Folder& folder, const Name& name) {
  return Result(::faccessat(folder.handle, name.c_str(), W_OK, AT_EACCESS));
}

int CreateUnnamed(const Folder& folder, Handle* file) {
  *file = ::openat(folder.handle, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (*file >= 0) return 0;
  const int error = errno;
  const bool unsupported = error == EOPNOTSUPP || error == EISDIR || error == EINVAL ||
                           error == ENOSYS;
  return unsupported ? kErrorNotSupported : error;
}

// Through /proc any user may name an unnamed file; without /proc only a
// process with CAP_DAC_READ_SEARCH may, by the descriptor itself.
int NameUnnamed(Handle file, const Folder& folder, const Name& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(file);
  if (::linkat(AT_FDCWD, self.c_str(), folder.handle, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  if (errno != ENOENT) return errno;
  return Result(::linkat(file, "", folder.handle, name.c_str(), AT_EMPTY_PATH));
}

int CreateNew(const Folder& folder, const Name& name, Handle* file) {
  *file = ::openat(folder.handle, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  return *file >= 0 ? 0 : errno;
}

int Write(Handle file, const void* buffer, std::size_t count, std::size_t* written) {
  const ssize_t n = ::write(file, buffer, count);
  if (n < 0) return errno;
  *written = static_cast<std::size_t>(n);
  return 0;
}

int SetOwner(Handle file, std::uint32_t owner, std::uint32_t group) {
  return Result(::fchown(file, owner, group));
}

int SetMode(Handle file, std::uint32_t mode) { return Result(::fchmod(file, mode)); }

int SetAttribute(Handle file, const std::string& name, const std::string& value) {
  return Result(::fsetxattr(file, name.c_str(), value.data(), value.size(), 0));
}

int RemoveAttribute(Handle file, const std::string& name) {
  return ::fremovexattr(file, name.c_str()) == 0 || errno == ENODATA ? 0 : errno;
}

// Some file systems cannot flush a folder at all and say so with EINVAL.
int Flush(Handle file) { return ::fsync(file) == 0 || errno == EINVAL ? 0 : errno; }

int Close(Handle file) { return Result(::close(file)); }

int Link(const Folder& fromFolder, const Name& from, const Folder& to, const Name& name) {
  return Result(::linkat(fromFolder.handle, from.c_str(), to.handle, name.c_str(), 0));
}

int Exchange(const Folder& folder, const Name& temp, const Name& target) {
#ifdef RENAME_EXCHANGE
  if (::renameat2(folder.handle, temp.c_str(), folder.handle, target.c_str(), RENAME_EXCHANGE) ==
      0) {
    return 0;
  }
  const int error = errno;
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ? kErrorNotSupported : error;
#else
  (void)folder, (void)temp, (void)target;
  return kErrorNotSupported;
#endif
}

int Rename(const Folder& folder, const Name& from, const Name& to) {
  return Result(::renameat(folder.handle, from.c_str(), folder.handle, to.c_str()));
}

int RenameNew(const Folder& folder, const Name& from, const Name& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(folder.handle, from.c_str(), folder.handle, to.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
#endif
  // A link, too, fails where the name is taken; the old name then goes.
  if (::linkat(folder.handle, from.c_str(), folder.handle, to.c_str(), 0) != 0) return errno;
  return Result(::unlinkat(folder.handle, from.c_str(), 0));
}

int Remove(const Folder& folder, const Name& name) {
  return Result(::unlinkat(folder.handle, name.c_str(), 0));
}

int FlushFolder(const Folder& folder) { return Flush(folder.handle); }

int ListFolder(const Folder& folder, const Name& start,
               std::vector<std::pair<Name, std::int64_t>>* names) {
  const int fd = ::openat(folder.handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  names->clear();
  while (const dirent* entry = ::readdir(dir)) {
    if (std::string_view(entry->d_name).substr(0, start.size()) != start) continue;
    struct stat s {};
    if (::fstatat(fd, entry->d_name, &s, AT_SYMLINK_NOFOLLOW) == 0) {
      names->emplace_back(entry->d_name, std::max(Ns(s.st_mtim), Ns(s.st_ctim)));
    }
  }
  ::closedir(dir);  // closes fd too
  return 0;
}

// The file system says, for the folder itself: 255 bytes on most, less on some.
// Asked by a write lease, which the kernel grants only while no other process
// has the file open, and given back at once: a process that opens the file
// meanwhile waits no longer than these two calls. Were the lease broken in
// that moment its signal would be SIGIO, which ends a process: it is SIGURG,
// ignored unless handled.
int OthersOpen(Handle file) {
  if (::fcntl(file, F_SETSIG, SIGURG) != 0) return kErrorNotSupported;
  if (::fcntl(file, F_SETLEASE, F_WRLCK) != 0) return errno == EAGAIN ? EAGAIN : kErrorNotSupported;
  ::fcntl(file, F_SETLEASE, F_UNLCK);
  return 0;
}

int NameLimit(const Folder& folder, std::size_t* limit) {
  errno = 0;
  const long longest = ::fpathconf(folder.handle, _PC_NAME_MAX);
  if (longest < 0) {
    *limit = 0;
    return errno;  // 0: no limit
  }
  *limit = static_cast<std::size_t>(longest);
  return 0;
}

}  // namespace

std::size_t OpenFilesAllowed() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 256;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 1u << 20) return std::size_t{1} << 20;
  return static_cast<std::size_t>(limit.rlim_cur);
}

std::uint32_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::filesystem::path SystemPath(const std::filesystem::path& path) { return path; }

FileCalls SystemFileCalls() {
  return FileCalls{&OpenFolder, &OpenRead,     &Identify,   &OpenPath,      &IdentifyPath,
                   &IdentifyName, &Read,
                   &ReadAttributes, &MayWrite, &CreateUnnamed, &NameUnnamed, &CreateNew,
                   &Write,      &SetOwner,     &SetMode,    &SetAttribute,  &RemoveAttribute, &Flush,
                   &Close,      &Link,         &Exchange,   &Rename,        &RenameNew,
                   &Remove,     &FlushFolder,  &ListFolder, &NameLimit,     &OthersOpen};
}

}  // namespace quilvex
