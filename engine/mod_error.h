// The error of a mod.json that cannot be taken as one, shared by the reader of
// its list and the walk over a mod's files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "text/text_errors.h"

namespace quilvex {

// A mod.json that is not JSON, or whose "creatures" is not a list of file names:
// what() names the file, the line and the column, what is wrong there, and the
// line, as every error of a text does.
class ModError : public TextError {
 public:
  ModError(const std::filesystem::path& file, std::size_t line, std::size_t column,
           const std::string& detail, const std::string& lineText);

  const std::filesystem::path& file() const { return path(); }
  std::size_t line() const { return place().line; }
};

}  // namespace quilvex
