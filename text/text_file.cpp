#include "text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "text/file_calls.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;

// File names may hold at most this many bytes on the file systems we meet.
constexpr std::size_t kNameMax = 255;
constexpr std::string_view kTempSuffix = ".quilvex-XXXXXX";

// Creature files are a few kilobytes. A file far beyond that was selected by
// mistake, and held as lines it could take gigabytes of memory.
constexpr std::size_t kMaxFileBytes = 32 * 1024 * 1024;

FileError TooLarge(const fs::path& path) {
  return FileError(path, "the file is larger than " + std::to_string(kMaxFileBytes >> 20) +
                             " MB, far larger than any creature file, so it was not read; "
                             "is it the right file?");
}

FileCalls& Calls() { return CurrentFileCalls(); }

std::string ErrnoText(int error) { return std::strerror(error); }

// Why a write failed, in words a modder can act on.
std::string WriteFailure(int error) {
  switch (error) {
    case ENOSPC:
      return "the disk is full (" + ErrnoText(error) + ")";
    case EDQUOT:
      return "the disk quota is used up (" + ErrnoText(error) + ")";
    default:
      return ErrnoText(error);
  }
}

std::string NotWritten(int error) {
  return "could not be written: " + WriteFailure(error) + "; the file was left as it was";
}

// Closes a descriptor and removes a temporary file unless told the file was kept.
class TempFile {
 public:
  TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) Calls().close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  int Close() {
    const int result = Calls().close(fd_);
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

// The temporary file's name: hidden, after the target's so that one left by a
// crash can be recognised, and short enough that a target whose own name is as
// long as the system allows still gets one.
std::string TempName(const std::string& targetName) {
  std::size_t keep = std::min(targetName.size(), kNameMax - 1 - kTempSuffix.size());
  // Cut before a UTF-8 continuation byte, so the name stays readable.
  while (keep > 0 && keep < targetName.size() &&
         (static_cast<unsigned char>(targetName[keep]) & 0xC0) == 0x80) {
    --keep;
  }
  return "." + targetName.substr(0, keep) + std::string(kTempSuffix);
}

void WriteAll(const TempFile& file, const std::string& bytes, const fs::path& target) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = Calls().write(file.fd(), data, left);
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing would be tried for ever; only a full disk does that.
    if (written <= 0) throw FileError(target, NotWritten(written == 0 ? ENOSPC : errno));
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

std::string ReadFileBytes(const fs::path& path) {
  // Without O_NONBLOCK a named pipe would keep the batch waiting for a writer.
  const int fd = Calls().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) {
      throw FileError(path, "the file does not exist (was it moved or deleted after it was "
                            "selected?)");
    }
    throw FileError(path, "the file cannot be opened for reading (" + ErrnoText(error) + ")");
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    Calls().close(fd);
    if (S_ISDIR(info.st_mode)) throw FileError(path, "this is a folder, not a creature file");
    // A pipe or a device never ends, or ends where no backup can be put beside it.
    throw FileError(path, "this is not a regular file (a pipe, a device or a socket), so it "
                          "was not read");
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
    Calls().close(fd);
    throw TooLarge(path);
  }
  std::string bytes;
  if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = Calls().read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      Calls().close(fd);
      throw FileError(path, "the file cannot be read (" + ErrnoText(error) + ")");
    }
    if (got == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
    if (bytes.size() > kMaxFileBytes) {  // it grew while we read it
      Calls().close(fd);
      throw TooLarge(path);
    }
  }
  Calls().close(fd);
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
  const std::string pattern = (folder / TempName(target.filename().string())).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = Calls().makeTemp(name.data());
  if (fd < 0) {
    throw FileError(path, "no file can be created in its folder " + folder.string() + " (" +
                              ErrnoText(errno) + "); the file was left as it was");
  }
  TempFile temp(fd, name.data());

  WriteAll(temp, bytes, path);
  if (exists && ::fchown(temp.fd(), info.st_uid, info.st_gid) != 0) {
    // Keeping the owner needs rights we may not have; the content matters more.
  }
  if (::fchmod(temp.fd(), mode) != 0 || Calls().fsync(temp.fd()) != 0) {
    throw FileError(path, NotWritten(errno));
  }
  // Some file systems (network ones) report a full disk only when the file is closed.
  if (temp.Close() != 0) throw FileError(path, NotWritten(errno));
  if (Calls().rename(temp.path().c_str(), target.c_str()) != 0) {
    throw FileError(path, "could not be replaced (" + ErrnoText(errno) +
                              "); the file was left as it was");
  }
  temp.Keep();

  // Make the rename itself durable; a failure here cannot undo it, so it is not reported.
  const int dirFd = Calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dirFd >= 0) {
    Calls().fsync(dirFd);
    Calls().close(dirFd);
  }
}

}  // namespace quilvex
