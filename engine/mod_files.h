// The creature files of a VCMI mod, found as the game finds them: through the
// "creatures" list of its mod.json, then through each of its submods.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/batch.h"

namespace quilvex {

// A mod.json that is not JSON, or whose "creatures" is not a list of file names:
// what() names the file, the line and the column, what is wrong there, and the line.
class ModError : public std::exception {
 public:
  ModError(const std::filesystem::path& file, std::size_t line, std::size_t column,
           const std::string& detail, const std::string& lineText);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::filesystem::path& file() const { return file_; }
  std::size_t line() const { return line_; }

 private:
  std::string message_;
  std::filesystem::path file_;
  std::size_t line_;
};

// Returns whether the file name of path is "mod.json", in any case.
bool IsModDescription(const std::filesystem::path& path);

// Returns the batch entries of the mod in folder `mod`, or of the mod.json that
// `mod` names. Each entry of its "creatures" list names a file below the mod's
// Content folder: each part of the name is the one spelled so, or else the first
// in byte order spelled so in any case, with ".json" added where the entry lacks
// it. Then the submods: each folder of the mod's Mods folder (any case) that holds
// a mod.json, in byte order of their names, each the same way, depth first. Each
// file comes once, under the path it was found by (`mod`'s folder as given, then
// the names as they stand on disk). An entry that names no file becomes a
// refusal; a mod.json that cannot be read, or a ModError in one, becomes an
// entry that raises it, after the entries found before it. Raises nothing.
std::vector<BatchEntry> ModEntries(const std::filesystem::path& mod);

}  // namespace quilvex
