// The file layer's calls on Windows: the C run-time's descriptors over wide
// paths, always in binary mode (text mode would turn LF into CRLF), with the
// flush and the replacing rename done by the Win32 calls that do them.
#include "files/file_calls_win32.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <climits>
#include <cwchar>
#include <random>

#include "files/windows_api.h"

namespace quilvex {
namespace {

// The errno of a failed Win32 call, for the messages the file layer builds.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    default:
      return EIO;
  }
}

int Failed() {
  errno = ErrnoOf(GetLastError());
  return -1;
}

int OpenFile(const wchar_t* path, int flags, int mode) {
  return ::_wopen(path, flags | _O_BINARY | _O_NOINHERIT, mode);
}

ssize_t ReadSome(int fd, void* buffer, std::size_t count) {
  return ::_read(fd, buffer, static_cast<unsigned>(count < INT_MAX ? count : INT_MAX));
}

ssize_t WriteSome(int fd, const void* buffer, std::size_t count) {
  return ::_write(fd, buffer, static_cast<unsigned>(count < INT_MAX ? count : INT_MAX));
}

// As mkstemp: the six X at the end of pattern become letters of a name no file
// has yet, and the file is created, open for reading and writing.
int MakeTemp(wchar_t* pattern) {
  const std::size_t length = std::wcslen(pattern);
  if (length < 6 || std::wcscmp(pattern + length - 6, L"XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::minstd_rand next(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = length - 6; i < length; ++i) pattern[i] = kLetters[next() % 36];
    const int fd = ::_wopen(pattern, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// FlushFileBuffers writes the file's data and its size to the disk.
int Flush(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  return FlushFileBuffers(handle) ? 0 : Failed();
}

// The C library's rename refuses an existing target; this one replaces it, and
// returns only once the move is on the disk.
int Replace(const wchar_t* from, const wchar_t* to) {
  return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : Failed();
}

}  // namespace

FileCalls SystemFileCalls() {
  return FileCalls{&OpenFile, &ReadSome, &MakeTemp, &WriteSome, &Flush, &::_close, &Replace};
}

FileCalls& CurrentFileCalls() {
  static FileCalls calls = SystemFileCalls();
  return calls;
}

}  // namespace quilvex
