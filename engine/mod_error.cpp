#include "engine/mod_error.h"

#include <string_view>

#include "text/text_errors.h"

namespace quilvex {
namespace {

std::string Trimmed(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(line.substr(first, line.find_last_not_of(kBlanks) - first + 1));
}

}  // namespace

ModError::ModError(const std::filesystem::path& file, std::size_t line, std::size_t column,
                   const std::string& detail, const std::string& lineText)
    : message_(ShownPath(file) + ", line " + std::to_string(line) + ", column " +
               std::to_string(column) + ": " + detail +
               "\nThe line reads: " + ShownInMessage(Trimmed(lineText), 200)),
      file_(file),
      line_(line) {}

}  // namespace quilvex
