#include "text_errors.h"

#include <utility>

namespace quilvex {

TextError::TextError(std::string detail, ErrorPlace place)
    : place_(std::move(place)), detail_(std::move(detail)) {
  Compose();
}

void TextError::SetPath(const std::filesystem::path& path) {
  path_ = path;
  Compose();
}

void TextError::Compose() {
  std::string where;
  if (!path_.empty()) where = path_.string();
  if (place_.line != 0) {
    if (!where.empty()) where += ", ";
    where += "line " + std::to_string(place_.line);
  }
  message_.clear();
  if (!where.empty()) message_ = where + ": ";
  message_ += detail_;
  if (place_.line != 0) message_ += "\nThe line reads: " + place_.lineText;
}

RangeError::RangeError(std::string detail, ErrorPlace place)
    : TextError(std::move(detail), std::move(place)) {}

ConversionError::ConversionError(std::string detail, ErrorPlace place)
    : TextError(std::move(detail), std::move(place)) {}

FileError::FileError(const std::filesystem::path& path, std::string detail)
    : TextError(std::move(detail), {}) {
  SetPath(path);
}

}  // namespace quilvex
