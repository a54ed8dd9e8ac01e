// One creature file from load to save: the file read whole, its backup, the run
// of its text, and the result saved over it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/change_report.h"
#include "files/text_file.h"

namespace quilvex {

struct RunOptions {
  bool balance = false;  // clamp the figures to the level's limits first
  bool write = true;     // false: read and compute only, write no backup and no result
  bool withBreakdown = true;  // tell why each value is what it is (RunCreatureText)
};

// Processes the file at path, a file of several creatures creature by creature
// as RunFileText does. A refused file keeps its bytes and gets its backup
// (path + "_back"). Raises TextError (FileError, RangeError, ConversionError)
// with the path filled in when a file cannot be read or written or a value cannot
// be read; the file is then unchanged.
RunResult RunCreatureFile(const std::filesystem::path& path, const RunOptions& options);

// A run of a file that writes, taken as far as a batch's group of saves needs:
// where it saves, its result waits in its temporary file, not yet flushed nor
// in place, with the file as read; the backup is ready to take the original.
struct StagedRun {
  RunResult result;               // the run's; whole once the result is in place
  std::optional<LoadedFile> file;  // while the result waits
  std::string original;            // the bytes read, while it waits
  PendingSave save;
  bool waits() const { return file.has_value(); }
};

// RunCreatureFile up to the save's commit. beforeWriting is called before the
// run writes anything at once rather than staged (a backup that is a copy).
// Raises what RunCreatureFile raises, having written what it writes by then.
StagedRun StageCreatureFile(const std::filesystem::path& path, bool balance,
                            const std::function<void()>& beforeWriting,
                            bool withBreakdown = true);

// Puts a waiting result in its file's place, given the error of its sync;
// raises as RunCreatureFile's save does. The folder's flush is the caller's.
void CommitStagedRun(StagedRun& staged, int syncError);

// Reads the creature file at path as RunCreatureFile reads it when it writes
// nothing, raising what it raises then; with id, tells which file it read.
std::string ReadForRun(const std::filesystem::path& path, std::optional<FileId>* id);

// Runs the bytes of the creature file at path, as read by ReadForRun, as
// RunCreatureFile runs it when it writes nothing: the run a batch makes when
// it learns from the read which file the path names.
RunResult RunReadFile(const std::filesystem::path& path, std::string bytes, bool balance,
                      bool withBreakdown = true);

// The backup of a creature file: its path with "_back" appended.
std::filesystem::path BackupPath(const std::filesystem::path& path);

}  // namespace quilvex
