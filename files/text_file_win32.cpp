// Whole-file load and save on Windows: wide paths throughout, so that every name
// the system can hold reaches the file unchanged, and the same safe save as
// everywhere: a temporary file beside the target, flushed, then moved over it.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_bytes.h"
#include "files/file_calls_win32.h"
#include "files/file_messages.h"
#include "text/text_errors.h"
#include "files/text_file.h"
#include "files/windows_api.h"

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

// 100-nanosecond ticks since 1601, as Windows counts file times.
std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

// Which file an open handle is, and its size, time and names, or nothing.
std::optional<BY_HANDLE_FILE_INFORMATION> Information(const fs::path& path) {
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool got = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (!got) return std::nullopt;
  return info;
}

std::uint64_t FileIndex(const BY_HANDLE_FILE_INFORMATION& info) {
  return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

std::uint64_t FileSize(const BY_HANDLE_FILE_INFORMATION& info) {
  return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& now, const FileSnapshot& original) {
  return now.dwVolumeSerialNumber == original.device && FileIndex(now) == original.inode &&
         FileSize(now) == original.size && Ticks(now.ftLastWriteTime) * 100 == original.modifiedNs;
}

// What one save is to do.
struct SaveRequest {
  fs::path path;                 // as the user named it, for messages
  bool followLinks = true;       // false: a link at path is replaced, not followed
  const FileSnapshot* original;  // the creature file as read; nullptr: a plain save
  bool checkUnchanged = false;   // refuse when the target is no longer the original
};

void ExamineTarget(const fs::path& target, const SaveRequest& request) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // a new file
  // A backup's link: the move replaces the link itself.
  if (!request.followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw FileError(request.path, msg::kFolderInTheWay);
  if (attributes & FILE_ATTRIBUTE_DEVICE) throw FileError(request.path, msg::kNotRegularWrite);
  // Moving a file over a read-only one could get around the attribute.
  if (attributes & FILE_ATTRIBUTE_READONLY) throw FileError(request.path, msg::kReadOnly);
}

// Permission bits, owners and extended attributes have no counterpart here: the
// moved file keeps the security of its own creation in the folder.
void Save(const SaveRequest& request, std::string_view bytes) {
  const fs::path target = request.followLinks ? FinalTarget(request.path) : request.path;
  ExamineTarget(target, request);

  fs::path folder = target.parent_path();
  if (folder.empty()) folder = L".";
  std::wstring name = (folder / TempName(target.filename().wstring())).wstring();
  const int fd = Calls().makeTemp(name.data());
  if (fd < 0) throw FileError(request.path, msg::NoTempFile(folder.string(), errno));
  TempFile temp(fd, name);

  WriteAll(Calls().write, temp.fd(), bytes, request.path);
  if (Calls().fsync(temp.fd()) != 0) throw FileError(request.path, msg::NotWritten(errno));
  // Some file systems (network ones) report a full disk only when the file is closed.
  if (temp.Close() != 0) throw FileError(request.path, msg::NotWritten(errno));
  if (request.checkUnchanged) {
    const auto now = Information(target);
    if (!now || !SameFile(*now, *request.original)) {
      throw FileError(request.path, msg::kChangedMeanwhile);
    }
  }
  if (Calls().rename(temp.path().c_str(), target.c_str()) != 0) {
    throw FileError(request.path, msg::NotReplaced(errno));
  }
  temp.Keep();
  // Windows has no flush of a folder: the move was written through instead.
}

}  // namespace

LoadedFile LoadFile(const fs::path& path) {
  if (path.empty()) throw FileError(path, msg::kEmptyPath);
  const int fd = Calls().open(path.c_str(), _O_RDONLY, 0);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) throw FileError(path, msg::kMissing);
    // Windows refuses to open a folder as a file with "Permission denied".
    if (IsFolder(path)) throw FileError(path, msg::kFolder);
    throw FileError(path, msg::NotOpened(error));
  }
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0) {
    const int error = errno;
    Calls().close(fd);
    throw FileError(path, msg::NoDetails(error));
  }
  if ((info.st_mode & _S_IFMT) != _S_IFREG) {
    Calls().close(fd);
    throw FileError(path, msg::kNotRegularRead);
  }
  LoadedFile file;
  try {
    file.bytes = ReadToEnd(Calls().read, fd, static_cast<std::uintmax_t>(info.st_size), path);
  } catch (...) {  // a failed read, or no memory for the bytes
    Calls().close(fd);
    throw;
  }
  BY_HANDLE_FILE_INFORMATION details{};
  const bool known =
      GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), &details);
  Calls().close(fd);
  if (!known) throw FileError(path, msg::NoDetails(EIO));
  FileSnapshot& snapshot = file.snapshot;
  snapshot.device = details.dwVolumeSerialNumber;
  snapshot.inode = FileIndex(details);
  snapshot.size = FileSize(details);
  snapshot.modifiedNs = Ticks(details.ftLastWriteTime) * 100;
  snapshot.linkCount = details.nNumberOfLinks;
  return file;
}

std::optional<FileId> IdentifyFile(const fs::path& path) {
  if (path.empty()) return std::nullopt;
  const auto info = Information(path);
  if (!info) return std::nullopt;
  return FileId{info->dwVolumeSerialNumber, FileIndex(*info)};
}

SaveNotes WriteBackup(const fs::path& backupPath, std::string_view bytes,
                      const FileSnapshot& original) {
  Save(SaveRequest{backupPath, false, &original, false}, bytes);
  return {};
}

SaveNotes ReplaceCreatureFile(const fs::path& path, std::string_view bytes,
                              const FileSnapshot& original) {
  Save(SaveRequest{path, true, &original, true}, bytes);
  SaveNotes notes;
  if (original.linkCount > 1) notes.warnings.push_back(msg::HardLinksLeft(original.linkCount));
  return notes;
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes) {
  Save(SaveRequest{path, true, nullptr, false}, bytes);
}

}  // namespace quilvex
