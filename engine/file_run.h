// One creature file from load to save: the file read whole, its backup, the run
// of its text, and the result saved over it.
#pragma once

#include <filesystem>

#include "engine/change_report.h"

namespace quilvex {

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

// The backup of a creature file: its path with "_back" appended.
std::filesystem::path BackupPath(const std::filesystem::path& path);

}  // namespace quilvex
