// What the file layer tells a modder when a creature file cannot be read or
// saved: one wording on every system.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace quilvex::file_messages {

// Creature files are a few kilobytes. A file far beyond that was selected by
// mistake, and held as lines it could take gigabytes of memory.
inline constexpr std::size_t kMaxFileBytes = 32 * 1024 * 1024;

inline constexpr const char* kEmptyPath = "the path is empty, so it names no file";
inline constexpr const char* kChangedMeanwhile =
    "the file was changed by another program while it was being processed, so it was not "
    "replaced; run again to process its new text";
inline constexpr const char* kMissing =
    "the file does not exist (was it moved or deleted after it was selected?)";
inline constexpr const char* kFolder = "this is a folder, not a creature file";
inline constexpr const char* kNotRegularRead =
    "this is not a regular file (a pipe, a device or a socket), so it was not read";
inline constexpr const char* kFolderInTheWay = "a folder stands where the file should be written";
inline constexpr const char* kNotRegularWrite = "this is not a regular file; it was not replaced";
inline constexpr const char* kReadOnly =
    "the file is read-only, so it was not replaced; make it writable and run again";

inline constexpr const char* kDeviceName =
    "this is a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to "
    "LPT9), whatever follows its dot, so it names no file; rename the file";

// The system's words for an error, and ours for the errors it has no errno for.
inline std::string ErrnoText(int error) {
  switch (error) {
    case -2:  // kErrorInUse
      return "another program has the file open and keeps others from it; close it there";
    case -3:  // kErrorDeviceName
      return kDeviceName;
    case -4:  // kErrorNotSupported
      return "the file system cannot do this";
    default:
      return std::strerror(error);
  }
}

inline std::string TooLarge() {
  return "the file is larger than " + std::to_string(kMaxFileBytes >> 20) +
         " MB, far larger than any creature file, so it was not read; is it the right file?";
}

inline std::string NotOpened(int error) {
  return "the file cannot be opened for reading (" + ErrnoText(error) + ")";
}

inline std::string NoDetails(int error) {
  return "the file's details cannot be read (" + ErrnoText(error) + "), so it was not read";
}

inline std::string NotRead(int error) {
  return "the file cannot be read (" + ErrnoText(error) + ")";
}

// Why a write failed, in words a modder can act on.
inline std::string WriteFailure(int error) {
  switch (error) {
    case ENOSPC:
      return "the disk is full (" + ErrnoText(error) + ")";
#ifdef EDQUOT
    case EDQUOT:
      return "the disk quota is used up (" + ErrnoText(error) + ")";
#endif
    default:
      return ErrnoText(error);
  }
}

inline std::string NotWritten(int error) {
  return "could not be written: " + WriteFailure(error) + "; the file was left as it was";
}

inline std::string NoTempFile(const std::string& folder, int error) {
  return "no file can be created in its folder " + folder + " (" + ErrnoText(error) +
         "); the file was left as it was";
}

inline std::string NotExamined(int error) {
  return "cannot be examined before it is replaced (" + ErrnoText(error) +
         "); the file was left as it was";
}

inline std::string AttributesNotRead(int error) {
  return "the file's extended attributes (its ACL among them) cannot be read (" +
         ErrnoText(error) + "), so it was not processed: a rewrite would lose them";
}

inline std::string AttributeNotKept(const std::string& name, int error) {
  if (name == "security descriptor") {  // kSecurityAttribute, on Windows
    return "could not be given the original's access list, which says who may read and write "
           "it (" + ErrnoText(error) + "); the file was left as it was";
  }
  return "could not take the original's extended attribute " + name + " (" + ErrnoText(error) +
         "); the file was left as it was";
}

inline std::string OwnersNotKept(const std::string& owners, int error) {
  return "could not be given the original's owner and group " + owners + " (" +
         ErrnoText(error) + "); the file was left as it was";
}

inline std::string FolderNotFlushed(const std::string& folder, int error) {
  return "was saved, but its folder " + folder + " could not be flushed to the disk (" +
         ErrnoText(error) + "), so the save may not survive a power loss";
}

inline std::string NotWritable(int error) {
  if (error == EACCES || error == EPERM) {
    return "this user may not write the file (" + ErrnoText(error) + "), so it was not replaced";
  }
  return "the file cannot be written (" + ErrnoText(error) + "), so it was not replaced";
}

// An edit that came while the file was replaced, and could not be put back.
inline std::string EditNotPutBack(const std::string& kept, int error) {
  return "the file was changed by another program while it was being replaced, and the edit "
         "could not be put back (" + ErrnoText(error) + "); the edited text is in " + kept;
}

// An edit found after the file was replaced without a swap, put back as the file.
inline std::string EditPutBack(const std::string& result) {
  return "the file was changed by another program while it was being replaced; the edit was "
         "put back as the file, and this run's result is in " + result +
         "; run again to process the new text";
}

// The same, where the original could not be looked at after the replace.
inline std::string PutBackUnexamined(const std::string& result, int error) {
  return "the file could not be checked after it was replaced (" + ErrnoText(error) +
         "), so its text before the run was put back as the file, and this run's result is "
         "in " + result;
}

// An edit that could not be put back, and that still waits at a temporary name.
inline std::string EditNotPutBackNorKept(const std::string& temp, int error, int renameError) {
  return "the file was changed by another program while it was being replaced, and the edit "
         "could not be put back (" + ErrnoText(error) + "); the edited text is in " + temp +
         ", which could not be renamed (" + ErrnoText(renameError) +
         "): move it elsewhere before the next run in this folder, which removes such files "
         "after a minute";
}

// Said after the error of a failed save whose backup, made as a second name of
// the file, could not be made a copy of its own.
inline std::string BackupStillLinked(const std::string& backup) {
  return "its backup " + backup + " is still a second name of it (a hard link), as it could "
         "not be made a copy of its own: an edit of either changes both, so copy the backup "
         "elsewhere before the file is edited";
}

// Said of a saved file whose backup, the original itself, another program
// opened during the run and could not be made a copy of its own.
inline std::string BackupOpenElsewhere(const std::string& backup, const std::string& why) {
  return "another program opened the file during the run, and may still write to its old "
         "text, which is its backup " + backup + "; that could not be made a copy of its own (" +
         why + "), so copy the backup elsewhere now";
}

// The save whose original could not take the backup's name after the result
// took the file's: the file holds the result, the original is at held.
inline std::string BackupNotMoved(const std::string& held, int error) {
  return "could not be given the file's old text (" + ErrnoText(error) +
         "); the file was saved, and its text before the run is in " + held;
}

// A second name of the backup, left where it should have gone.
inline std::string TempNotRemoved(const std::string& temp, int error) {
  return "was saved, but the temporary name " + temp + " of its backup could not be removed (" +
         ErrnoText(error) + "); the next run in this folder removes it after a minute";
}

inline std::string NotReplaced(int error) {
  return "could not be replaced (" + ErrnoText(error) + "); the file was left as it was";
}

// How the file system counts the length of a name.
#ifdef _WIN32
inline constexpr const char* kNameUnits = "characters";
#else
inline constexpr const char* kNameUnits = "bytes";
#endif

// A file whose backup could have no name: refused before anything is written.
inline std::string BackupNameTooLong(std::size_t backupLength, std::size_t limit,
                                     std::size_t added) {
  const std::string units = kNameUnits;
  return "its backup's name (this name followed by \"_back\") would be " +
         std::to_string(backupLength) + " " + units + " long, more than the " +
         std::to_string(limit) + " " + units +
         " the file system allows for a name, so nothing was written; rename the file to at "
         "most " + std::to_string(limit > added ? limit - added : 0) + " " + units +
         " and run again";
}

// The warning of a save that gave one name of a hard-linked file a file of its own.
inline std::string HardLinksLeft(std::uint64_t linkCount) {
  const std::uint64_t others = linkCount - 1;
  return "the file had " + std::to_string(others) + " other name" + (others == 1 ? "" : "s") +
         " (hard link" + (others == 1 ? "" : "s") +
         "); the save gave this name a file of its own, and the other names keep the old text";
}

}  // namespace quilvex::file_messages
