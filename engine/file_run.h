// One creature file from load to save: the file read whole, its backup, the run
// of its text, and the result saved over it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/change_report.h"

namespace quilvex {

struct FileId;  // files/text_file.h

struct RunOptions {
  bool balance = false;  // clamp the figures to the level's limits first
  bool write = true;     // false: read and compute only, write no backup and no result
};

// Processes the file at path, a file of several creatures creature by creature
// as RunFileText does. A refused file keeps its bytes and gets its backup
// (path + "_back"). Raises TextError (FileError, RangeError, ConversionError)
// with the path filled in when a file cannot be read or written or a value cannot
// be read; the file is then unchanged.
RunResult RunCreatureFile(const std::filesystem::path& path, const RunOptions& options);

// Reads the creature file at path as RunCreatureFile reads it when it writes
// nothing, raising what it raises then; with id, tells which file it read.
std::string ReadForRun(const std::filesystem::path& path, std::optional<FileId>* id);

// Runs the bytes of the creature file at path, as read by ReadForRun, as
// RunCreatureFile runs it when it writes nothing: the run a batch makes when
// it learns from the read which file the path names.
RunResult RunReadFile(const std::filesystem::path& path, std::string bytes, bool balance);

// The backup of a creature file: its path with "_back" appended.
std::filesystem::path BackupPath(const std::filesystem::path& path);

}  // namespace quilvex
