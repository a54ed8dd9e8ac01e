// The error of a mod.json that cannot be taken as one, shared by the reader of
// its list and the walk over a mod's files.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>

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

}  // namespace quilvex
