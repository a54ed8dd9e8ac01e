#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) { return std::strerror(error); }

// Closes a descriptor and removes a temporary file unless told the file was kept.
class TempFile {
 public:
  TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }
  void Keep() { kept_ = true; }

 private:
  int fd_;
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

void WriteAll(const TempFile& file, const std::string& bytes, const fs::path& target) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(file.fd(), data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileError(target, "could not be written (" + ErrnoText(errno) +
                                  "); the file was left as it was");
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

std::string ReadFileBytes(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) {
      throw FileError(path, "the file does not exist (was it moved or deleted after it was "
                            "selected?)");
    }
    throw FileError(path, "the file cannot be opened for reading (" + ErrnoText(error) + ")");
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw FileError(path, "this is a folder, not a creature file");
  }
  std::string bytes;
  if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      throw FileError(path, "the file cannot be read (" + ErrnoText(error) + ")");
    }
    if (got == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
  const fs::path target = FinalTarget(path);

  mode_t mode = 0666 & ~CurrentUmask();
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists) {
    if (S_ISDIR(info.st_mode)) throw FileError(path, "a folder stands where the file should be written");
    if (!S_ISREG(info.st_mode)) throw FileError(path, "this is not a regular file; it was not replaced");
    // A file without any write bit is read-only for its owner's intent even where
    // the system would let us write (as root): renaming over it must not get
    // around that.
    if ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
      throw FileError(path, "the file is read-only, so it was not replaced; make it writable "
                            "and run again");
    }
    mode = info.st_mode & 07777;
  }

  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / ("." + target.filename().string() + ".quilvex-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    throw FileError(path, "no file can be created in its folder " + folder.string() + " (" +
                              ErrnoText(errno) + ")");
  }
  TempFile temp(fd, name.data());

  WriteAll(temp, bytes, path);
  if (exists && ::fchown(temp.fd(), info.st_uid, info.st_gid) != 0) {
    // Keeping the owner needs rights we may not have; the content matters more.
  }
  if (::fchmod(temp.fd(), mode) != 0 || ::fsync(temp.fd()) != 0) {
    throw FileError(path, "could not be written (" + ErrnoText(errno) +
                              "); the file was left as it was");
  }
  if (temp.Close() != 0) {
    throw FileError(path, "could not be written (" + ErrnoText(errno) +
                              "); the file was left as it was");
  }
  if (::rename(temp.path().c_str(), target.c_str()) != 0) {
    throw FileError(path, "could not be replaced (" + ErrnoText(errno) +
                              "); the file was left as it was");
  }
  temp.Keep();

  // Make the rename itself durable; a failure here cannot undo it, so it is not reported.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace quilvex
