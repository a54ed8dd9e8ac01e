// Whole-file load and save on Windows: wide paths throughout, so that every name
// the system can hold reaches the file unchanged, and the same safe save as
// everywhere: a temporary file beside the target, flushed, then moved over it.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "text/file_calls.h"
#include "text/file_messages.h"
#include "text/text_errors.h"
#include "text/text_file.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
namespace msg = file_messages;

// A name holds at most this many UTF-16 units on Windows' file systems.
constexpr std::size_t kNameMax = 255;
constexpr std::wstring_view kTempSuffix = L".quilvex-XXXXXX";

FileCalls& Calls() { return CurrentFileCalls(); }

bool IsFolder(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Closes a descriptor and removes a temporary file unless told the file was kept.
class TempFile {
 public:
  TempFile(int fd, std::wstring path) : fd_(fd), path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) Calls().close(fd_);
    if (!kept_) ::_wunlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const std::wstring& path() const { return path_; }
  int Close() {
    const int result = Calls().close(fd_);
    fd_ = -1;
    return result;
  }
  void Keep() { kept_ = true; }

 private:
  int fd_;
  std::wstring path_;
  bool kept_ = false;
};

// Drops the "\\?\" that GetFinalPathNameByHandleW puts before every path.
std::wstring WithoutLongPrefix(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

std::string LinkFailure(DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return "its link cannot be followed: the file it points to does not exist";
  }
  return "its link cannot be followed (Windows error " + std::to_string(error) + ")";
}

// The file that really holds the bytes of a symbolic link: saving over the link
// itself would turn it into a plain file and leave its target stale.
fs::path FinalTarget(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return path;  // a new file
  // Asked of every file, since wine shows a link to a host file as a plain one;
  // only for a link is a failure to find the target an error.
  const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (!link) return path;
    throw FileError(path, LinkFailure(GetLastError()));
  }
  // Room for the longest path Windows has.
  std::wstring final(32768, L'\0');
  const DWORD length =
      GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (length == 0 || length >= final.size()) {
    if (!link) return path;
    throw FileError(path, LinkFailure(error));
  }
  final.resize(length);
  return fs::path(WithoutLongPrefix(final));
}

// The temporary file's name: after the target's so that one left by a crash can
// be recognised, and short enough that a target whose own name is as long as
// the system allows still gets one.
std::wstring TempName(const std::wstring& targetName) {
  std::size_t keep = std::min(targetName.size(), kNameMax - 1 - kTempSuffix.size());
  // Do not cut a letter written as two UTF-16 units in two.
  if (keep > 0 && keep < targetName.size() && targetName[keep] >= 0xDC00 &&
      targetName[keep] <= 0xDFFF) {
    --keep;
  }
  return L"." + targetName.substr(0, keep) + std::wstring(kTempSuffix);
}

void WriteAll(const TempFile& file, const std::string& bytes, const fs::path& target) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = Calls().write(file.fd(), data, left);
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing would be tried for ever; only a full disk does that.
    if (written <= 0) throw FileError(target, msg::NotWritten(written == 0 ? ENOSPC : errno));
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

std::string ReadFileBytes(const fs::path& path) {
  const int fd = Calls().open(path.c_str(), _O_RDONLY, 0);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) throw FileError(path, msg::kMissing);
    // Windows refuses to open a folder as a file with "Permission denied".
    if (IsFolder(path)) throw FileError(path, msg::kFolder);
    throw FileError(path, msg::NotOpened(error));
  }
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    Calls().close(fd);
    throw FileError(path, msg::kNotRegularRead);
  }
  if (static_cast<std::uintmax_t>(info.st_size) > msg::kMaxFileBytes) {
    Calls().close(fd);
    throw FileError(path, msg::TooLarge());
  }
  std::string bytes;
  if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = Calls().read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      const int error = errno;
      Calls().close(fd);
      throw FileError(path, msg::NotRead(error));
    }
    if (got == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
    if (bytes.size() > msg::kMaxFileBytes) {  // it grew while we read it
      Calls().close(fd);
      throw FileError(path, msg::TooLarge());
    }
  }
  Calls().close(fd);
  return bytes;
}

void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
  const fs::path target = FinalTarget(path);

  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw FileError(path, msg::kFolderInTheWay);
    if (attributes & FILE_ATTRIBUTE_DEVICE) throw FileError(path, msg::kNotRegularWrite);
    // Moving a file over a read-only one could get around the attribute.
    if (attributes & FILE_ATTRIBUTE_READONLY) throw FileError(path, msg::kReadOnly);
  }

  fs::path folder = target.parent_path();
  if (folder.empty()) folder = L".";
  std::wstring name = (folder / TempName(target.filename().wstring())).wstring();
  const int fd = Calls().makeTemp(name.data());
  if (fd < 0) throw FileError(path, msg::NoTempFile(folder.string(), errno));
  TempFile temp(fd, name);

  WriteAll(temp, bytes, path);
  // There is no flush of a folder on Windows: the move below is written through
  // instead.
  if (Calls().fsync(temp.fd()) != 0) throw FileError(path, msg::NotWritten(errno));
  // Some file systems (network ones) report a full disk only when the file is closed.
  if (temp.Close() != 0) throw FileError(path, msg::NotWritten(errno));
  if (Calls().rename(temp.path().c_str(), target.c_str()) != 0) {
    throw FileError(path, msg::NotReplaced(errno));
  }
  temp.Keep();
}

}  // namespace quilvex
