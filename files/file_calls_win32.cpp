// The file layer's operations on Windows: wide paths throughout, so that every
// name the system can hold reaches the file unchanged, long ones through the
// "\\?\" form. Windows has no calls relative to an open folder; a Folder is
// its path there.
#include <errno.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/owners.h"
#include "files/windows_api.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;

// The errno of a failed Win32 call, for the messages the file layer builds.
int ErrorOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kErrorInUse;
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
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return kErrorNotSupported;
    default:
      return EIO;
  }
}

int Failed() { return ErrorOf(GetLastError()); }

// A path as the wide calls take it: where its full form is too long for the
// old calls' 260 characters, that form (made as Win32 makes it: folders
// resolved, the dots and blanks that end a name dropped) after "\\?\", which
// lifts the limit whether or not the system lets the program's manifest do so.
std::wstring Long(const fs::path& path) {
  const std::wstring& text = path.native();
  if (text.rfind(L"\\\\?\\", 0) == 0 || text.rfind(L"\\\\.\\", 0) == 0) return text;
  if (text.size() < MAX_PATH - 12 && path.is_absolute()) return text;
  std::wstring full(32768, L'\0');
  const DWORD length =
      GetFullPathNameW(text.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return text;  // the call then names the fault
  full.resize(length);
  if (full.size() < MAX_PATH - 12) return text;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring Full(const Folder& folder, const Name& name) { return Long(folder.path / name); }

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices, whatever
// follows them after a dot or blanks.
bool IsDeviceName(const Name& name) {
  std::wstring stem = name.substr(0, name.find(L'.'));
  while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':')) stem.pop_back();
  for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
  constexpr std::array<const wchar_t*, 4> kPlain = {L"CON", L"PRN", L"AUX", L"NUL"};
  for (const wchar_t* device : kPlain) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.rfind(L"COM", 0) == 0 || stem.rfind(L"LPT", 0) == 0) &&
         stem[3] >= L'1' && stem[3] <= L'9';
}

std::int64_t Ticks(const LARGE_INTEGER& time) { return time.QuadPart; }

// 100-nanosecond ticks since 1601 as nanoseconds since 1970.
std::int64_t UnixNs(std::int64_t ticks) { return (ticks - 116444736000000000LL) * 100; }

int OpenFolder(const fs::path& path, Handle* folder) {
  *folder = kNoHandle;
  const DWORD attributes = GetFileAttributesW(Long(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Failed();
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ENOTDIR;
}

// Others may read the file while it is open but not write it: an editor that
// rewrites it waits until the run has replaced it. Renaming stays allowed, as
// the backup's link and the replace need it; an editor that saves by rename is
// seen by the check after the replace.
int OpenRead(const Folder& folder, const Name& name, Handle* file) {
  *file = kNoHandle;
  if (IsDeviceName(name)) return kErrorDeviceName;
  const std::wstring path = Full(folder, name);
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    *file = handle;
    return 0;
  }
  const DWORD error = GetLastError();
  // Windows refuses to open a folder as a file with "access denied".
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return EISDIR;
  }
  return ErrorOf(error);
}

int Identify(Handle file, FileInfo* info) {
  BY_HANDLE_FILE_INFORMATION details{};
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandle(file, &details) ||
      !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
    return Failed();
  }
  info->identity.device = details.dwVolumeSerialNumber;
  info->identity.fileId =
      (static_cast<std::uint64_t>(details.nFileIndexHigh) << 32) | details.nFileIndexLow;
  info->identity.size =
      (static_cast<std::uint64_t>(details.nFileSizeHigh) << 32) | details.nFileSizeLow;
  info->identity.modifiedNs = Ticks(basic.LastWriteTime) * 100;
  info->identity.changedNs = Ticks(basic.ChangeTime) * 100;
  const DWORD attributes = details.dwFileAttributes;
  info->kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? FileKind::kLink
               : (attributes & FILE_ATTRIBUTE_DIRECTORY)   ? FileKind::kFolder
               : GetFileType(file) != FILE_TYPE_DISK       ? FileKind::kOther
                                                           : FileKind::kRegular;
  info->linkCount = details.nNumberOfLinks;
  info->readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return 0;
}

// SystemPath, as "x.json." is x.json whether or not the full path passes 260
// characters.
int OpenPath(const fs::path& asked, Handle* file) {
  const fs::path path = SystemPath(asked);
  const fs::path folder = path.parent_path();
  return OpenRead(Folder{kNoHandle, folder.empty() ? fs::path(".") : folder},
                  path.filename().native(), file);
}

int IdentifyPath(const fs::path& asked, FileInfo* info) {
  const fs::path path = SystemPath(asked);
  // Opened, a device's name would lead to the device.
  if (IsDeviceName(path.filename().native())) return kErrorDeviceName;
  const HANDLE handle =
      CreateFileW(Long(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  const int error = Identify(handle, info);
  CloseHandle(handle);
  return error;
}

int IdentifyName(const Folder& folder, const Name& name, FileInfo* info) {
  const HANDLE handle =
      CreateFileW(Full(folder, name).c_str(), 0,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  const int error = Identify(handle, info);
  CloseHandle(handle);
  return error;
}

int Read(Handle file, void* buffer, std::size_t count, std::size_t* got) {
  DWORD read = 0;
  const DWORD want = count < (1u << 30) ? static_cast<DWORD>(count) : (1u << 30);
  if (!ReadFile(file, buffer, want, &read, nullptr)) return Failed();
  *got = read;
  return 0;
}

constexpr SECURITY_INFORMATION kOwners = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION;

// The file's owner, group and access list, as one attribute: a copied backup,
// and the result take them over.
int ReadAttributes(Handle file, Attributes* attributes) {
  attributes->clear();
  std::string descriptor(256, '\0');
  for (;;) {
    DWORD needed = 0;
    if (GetKernelObjectSecurity(file, kOwners | DACL_SECURITY_INFORMATION, descriptor.data(),
                                static_cast<DWORD>(descriptor.size()), &needed)) {
      break;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return 0;  // FAT: none
    if (error != ERROR_INSUFFICIENT_BUFFER || needed <= descriptor.size()) return ErrorOf(error);
    descriptor.resize(needed);
  }
  // The self-relative form: one block, copied as it is.
  descriptor.resize(GetSecurityDescriptorLength(descriptor.data()));
  attributes->emplace_back(kSecurityAttribute, std::move(descriptor));
  return 0;
}

// Whether a name of the file could be opened for deleting, with everything
// shared: the rights and the share mode that replacing it and linking its
// backup need. Another program that holds it without sharing that is said
// now, before anything is written.
int Deletable(const std::wstring& path) {
  const HANDLE handle =
      CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                  nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  CloseHandle(handle);
  return 0;
}

int MayWrite(const Folder& folder, const Name& name) { return Deletable(Full(folder, name)); }

// Windows refuses a move onto a file that another program holds with "access
// denied"; what the user must do is close it there.
int MoveFailure(const std::wstring& target) {
  const int error = Failed();
  if (error == EACCES && Deletable(target) == kErrorInUse) return kErrorInUse;
  return error;
}

int CreateUnnamed(const Folder&, Handle* file) {
  *file = kNoHandle;
  return kErrorNotSupported;
}

int NameUnnamed(Handle, const Folder&, const Name&) { return kErrorNotSupported; }

// Its owner, this process, may always change its access list (WRITE_DAC).
int CreateNew(const Folder& folder, const Name& name, Handle* file) {
  *file = kNoHandle;
  const HANDLE handle =
      CreateFileW(Full(folder, name).c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC, 0, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  *file = handle;
  return 0;
}

int Write(Handle file, const void* buffer, std::size_t count, std::size_t* written) {
  DWORD wrote = 0;
  const DWORD want = count < (1u << 30) ? static_cast<DWORD>(count) : (1u << 30);
  if (!WriteFile(file, buffer, want, &wrote, nullptr)) return Failed();
  *written = wrote;
  return 0;
}

int SetOwner(Handle, std::uint32_t, std::uint32_t) { return 0; }
int SetMode(Handle, std::uint32_t) { return 0; }

// Gives the new file the original's owner and group where this process may
// (only a backup operator or an administrator may give a file to someone
// else; otherwise it stays the runner's, who could read the original anyway),
// then its access list as it stands, which must be taken: without it the file
// would be open to whomever its folder lets in.
// The one attribute, the security descriptor, is always set whole.
int RemoveAttribute(Handle, const std::string&) { return 0; }

int SetAttribute(Handle file, const std::string& name, const std::string& value) {
  if (name != kSecurityAttribute) return kErrorNotSupported;
  std::string copy = value;  // the calls take a pointer to change, though they do not
  const PSECURITY_DESCRIPTOR descriptor = copy.data();
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (!IsValidSecurityDescriptor(descriptor) ||
      !GetSecurityDescriptorControl(descriptor, &control, &revision)) {
    return EINVAL;
  }
  // A file that has the descriptor already is left untouched: wine turns a
  // list it is given into Unix permission bits by a mapping that gives the
  // group the owner's rights, execution too (0644 became 0775, 0600 0770),
  // while the new file it made with the original's bits reads back as the
  // original's list.
  Attributes has;
  if (ReadAttributes(file, &has) == 0 && has.size() == 1 && has[0].second == value) return 0;
  // The handle is asked for the right only here, as it may be refused.
  const HANDLE owning =
      ReOpenFile(file, WRITE_OWNER, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (owning != INVALID_HANDLE_VALUE) {
    SetKernelObjectSecurity(owning, kOwners, descriptor);
    CloseHandle(owning);
  }
  // A list cut off from its folder's stays cut off.
  const SECURITY_INFORMATION what =
      DACL_SECURITY_INFORMATION |
      ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION : 0);
  return SetKernelObjectSecurity(file, what, descriptor) ? 0 : Failed();
}

// FlushFileBuffers writes the file's data and its size to the disk.
int Flush(Handle file) { return FlushFileBuffers(file) ? 0 : Failed(); }

int Close(Handle file) { return CloseHandle(file) ? 0 : Failed(); }

// NTFS links; FAT and many network shares have none, and the backup is a copy.
int Link(const Folder& fromFolder, const Name& from, const Folder& to, const Name& name) {
  if (CreateHardLinkW(Full(to, name).c_str(), Full(fromFolder, from).c_str(), nullptr)) return 0;
  const int error = Failed();
  return error == EEXIST || error == ENOSPC ? error : kErrorNotSupported;
}

// Clears the read-only attribute of an old file that a rename is to replace.
void Unlock(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
}

// The attributes a file's owner chose, which the result keeps: the read-only
// one is refused before a save, the others (compressed, encrypted, sparse)
// are the file system's to give.
constexpr DWORD kChosenAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Windows swaps no two files. The result replaces the original in one rename,
// so that the file's name never stands empty (ReplaceFileW with a backup name
// is two renames, with a moment between them without the file). The original
// is given a second name of ours first, SwappedName(temp), and takes temp's
// name once temp's file is in place. The result already carries the
// original's access list (the save gave it the one read with the file).
int Exchange(const Folder& folder, const Name& temp, const Name& target) {
  const std::wstring from = Full(folder, temp);
  const std::wstring swapped = Full(folder, SwappedName(temp));
  const std::wstring replaced = Full(folder, target);
  if (!CreateHardLinkW(swapped.c_str(), replaced.c_str(), nullptr)) {
    const int error = Failed();
    // Without links (FAT, many shares) the caller replaces without a swap.
    return error == EEXIST || error == ENOSPC || error == ENOENT || error == EACCES
               ? error
               : kErrorNotSupported;
  }
  const DWORD attributes = GetFileAttributesW(replaced.c_str());
  const DWORD chosen = attributes & kChosenAttributes;
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      !SetFileAttributesW(from.c_str(), chosen != 0 ? chosen : FILE_ATTRIBUTE_NORMAL)) {
    const int error = Failed();
    DeleteFileW(swapped.c_str());
    return error;
  }
  if (!MoveFileExW(from.c_str(), replaced.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const int error = MoveFailure(replaced);
    DeleteFileW(swapped.c_str());  // the file kept its name throughout
    return error;
  }
  if (MoveFileExW(swapped.c_str(), from.c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
  // The result is in place and the original only at a name of ours: it goes
  // back, so that the error's "left as it was" holds.
  const int error = Failed();
  MoveFileExW(swapped.c_str(), replaced.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  return error;
}

// Replaces the target and returns only once the move is on the disk.
int Rename(const Folder& folder, const Name& from, const Name& to) {
  const std::wstring target = Full(folder, to);
  Unlock(target);
  return MoveFileExW(Full(folder, from).c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : MoveFailure(target);
}

// Without MOVEFILE_REPLACE_EXISTING the move fails where `to` is taken.
int RenameNew(const Folder& folder, const Name& from, const Name& to) {
  return MoveFileExW(Full(folder, from).c_str(), Full(folder, to).c_str(), MOVEFILE_WRITE_THROUGH)
             ? 0
             : Failed();
}

int Remove(const Folder& folder, const Name& name) {
  const std::wstring path = Full(folder, name);
  Unlock(path);
  return DeleteFileW(path.c_str()) ? 0 : Failed();
}

// Windows has no flush of a folder: the moves were written through instead.
int FlushFolder(const Folder&) { return 0; }

// Read through the folder's handle, as the search calls (FindFirstFileW) do
// not give the change time, the one time a new link or a rename sets. A
// folder that cannot be read so is not cleaned: a name's age would be a guess.
int ListFolder(const Folder& folder, const Name& start,
               std::vector<std::pair<Name, std::int64_t>>* names) {
  names->clear();
  const HANDLE handle = CreateFileW(Long(folder.path).c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));  // entries are 8-aligned
  int error = 0;
  while (GetFileInformationByHandleEx(handle, FileIdBothDirectoryInfo, buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof buffer[0]))) {
    const char* at = reinterpret_cast<const char*>(buffer.data());
    for (;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      const Name name(entry->FileName, entry->FileNameLength / sizeof(WCHAR));
      if (name.compare(0, start.size(), start) == 0) {
        const std::int64_t latest =
            std::max(Ticks(entry->LastWriteTime), Ticks(entry->ChangeTime));
        names->emplace_back(name, UnixNs(latest));
      }
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
  if (GetLastError() != ERROR_NO_MORE_FILES) error = Failed();
  CloseHandle(handle);
  return error;
}

// The volume says: 255 on NTFS, FAT32 and exFAT. Asked through a handle, as
// asking by path makes wine read the volume's label and complain on stderr.
int NameLimit(const Folder& folder, std::size_t* limit) {
  *limit = 0;
  const HANDLE handle = CreateFileW(Long(folder.path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  DWORD longest = 0;
  const BOOL asked =
      GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, &longest, nullptr, nullptr, 0);
  const int error = asked ? 0 : Failed();
  CloseHandle(handle);
  *limit = longest;
  return error;
}

int OthersOpen(Handle) { return 0; }

std::string LinkFailure(DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return "its link cannot be followed: the file it points to does not exist";
  }
  return "its link cannot be followed (Windows error " + std::to_string(error) + ")";
}

}  // namespace

std::uint32_t NewFileMode() { return 0; }

std::size_t OpenFilesAllowed() { return std::size_t{1} << 14; }

fs::path SystemPath(const fs::path& path) {
  std::wstring text = path.native();
  // "\\?\" takes every name as it stands.
  if (text.rfind(L"\\\\?\\", 0) == 0) return path;
  const std::size_t start = text.find_last_of(L"\\/") + 1;  // 0 when there is no folder
  std::size_t end = text.size();
  while (end > start && (text[end - 1] == L'.' || text[end - 1] == L' ')) --end;
  if (end == start) return path;  // "." and "..", or a name of dots alone
  text.resize(end);
  return fs::path(text);
}

FileCalls SystemFileCalls() {
  return FileCalls{&OpenFolder, &OpenRead,     &Identify,   &OpenPath,      &IdentifyPath,
                   &IdentifyName, &Read,
                   &ReadAttributes, &MayWrite, &CreateUnnamed, &NameUnnamed, &CreateNew,
                   &Write,      &SetOwner,     &SetMode,    &SetAttribute,  &RemoveAttribute, &Flush,
                   &Close,      &Link,         &Exchange,   &Rename,        &RenameNew,
                   &Remove,     &FlushFolder,  &ListFolder, &NameLimit,     &OthersOpen};
}

// A rewrite on Windows takes the original's access list whoever runs it
// (SetAttribute), so no one gains access; its owner is given where the system
// lets this process give it, and is the runner's otherwise.
std::optional<std::string> OwnerRefusal(const FileInfo&, const Folder&, const std::string&) {
  return std::nullopt;
}

std::string OwnersText(std::uint32_t owner, std::uint32_t group) {
  return std::to_string(owner) + ":" + std::to_string(group);
}

// The file that really holds the bytes of a symbolic link: saving over the link
// itself would turn it into a plain file and leave its target stale. The
// "\\?\" form the system gives is kept only where the path needs it.
fs::path FinalTarget(const fs::path& path) {
  // Opened, a device's name would lead to the device: the read names it.
  if (IsDeviceName(path.filename().native())) return path;
  const std::wstring asked = Long(path);
  const DWORD attributes = GetFileAttributesW(asked.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return path;  // a new file
  // Asked of every file, since wine shows a link to a host file as a plain one;
  // only for a link is a failure to find the target an error.
  const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  const HANDLE handle =
      CreateFileW(asked.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (!link) return path;
    throw FileError(path, LinkFailure(GetLastError()));
  }
  std::wstring final(32768, L'\0');  // room for the longest path Windows has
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
  const bool keepPrefix = path.native().rfind(L"\\\\?\\", 0) == 0 || final.size() >= MAX_PATH;
  if (!keepPrefix && final.rfind(L"\\\\?\\UNC\\", 0) == 0) return fs::path(L"\\\\" + final.substr(8));
  if (!keepPrefix && final.rfind(L"\\\\?\\", 0) == 0) return fs::path(final.substr(4));
  return fs::path(final);
}

}  // namespace quilvex
