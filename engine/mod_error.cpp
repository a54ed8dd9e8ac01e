/*
 * Hands detail and place to TextError, then sets the path, which file() gives back later.
 */
#include "engine/mod_error.h"

namespace quilvex {

ModError::ModError(const std::filesystem::path& file, std::size_t line, std::size_t column,
                   const std::string& detail, const std::string& lineText)
    : TextError(detail, ErrorPlace{line, lineText, {}, {}, column}) {
  SetPath(file);
}

}  // namespace quilvex
