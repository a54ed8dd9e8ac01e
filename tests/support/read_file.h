// A file's bytes read through the file layer, as a run reads them.
#pragma once

#include <filesystem>
#include <string>

#include "files/text_file.h"

namespace quilvex {

inline std::string ReadFileBytes(const std::filesystem::path& path) { return LoadFile(path).bytes; }

}  // namespace quilvex
