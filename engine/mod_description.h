// The "creatures" list of a mod.json, read as the game reads the file: JSON with
// // and /* */ comments and trailing commas.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quilvex {

// Returns the file names of the top-level "creatures" list of the mod.json whose
// bytes are given (none when it has no such list; the last one when it has two).
// Raises ModError, naming file, when the bytes are not JSON, hold no object, or
// their "creatures" is not a list of texts.
std::vector<std::string> ReadCreatureList(std::string_view bytes,
                                          const std::filesystem::path& file);

}  // namespace quilvex
