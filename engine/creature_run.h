// One creature file from load to save: backup, read, check, balance, values, save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/change_report.h"
#include "text/creature_text.h"

namespace quilvex {

struct RunOptions {
  bool balance = false;  // clamp the figures to the level's limits first
  bool write = true;     // false: read and compute only, write no backup and no result
};

// Reads the figures of text, refuses it or balances it (when balance is set) and
// rewrites its values, all in memory; the caller loads and saves. Raises
// RangeError or ConversionError, without a path, where a value cannot be read.
RunResult RunCreatureText(CreatureText& text, bool balance);

// Processes the file at path, a file of several creatures creature by creature
// as RunFileText does. A refused file keeps its bytes and gets its backup
// (path + "_back"). Raises TextError (FileError, RangeError, ConversionError)
// with the path filled in when a file cannot be read or written or a value cannot
// be read; the file is then unchanged.
RunResult RunCreatureFile(const std::filesystem::path& path, const RunOptions& options);

// Processes and saves the file at path as RunCreatureFile does; returns 0 when it
// was processed and -1 when it was refused.
std::int32_t ProcessCreatureFile(const std::filesystem::path& path, bool balance);

// Returns the lines (indices from 0) on which "hitPoints" counts: one for each
// creature of the text.
std::vector<std::size_t> HitPointsLines(const CreatureText& text);

// The backup of a creature file: its path with "_back" appended.
std::filesystem::path BackupPath(const std::filesystem::path& path);

}  // namespace quilvex
