/*
 * Chains the file layer's load, check and replace steps into one call that takes only a path and
 * bytes.
 */
#include "tests/support/write_file.h"

#include <fstream>

#include "files/text_file.h"

namespace quilvex {

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  // exists() is false for a dangling link, so is_symlink() keeps this from creating its target.
  if (!std::filesystem::exists(path, error) && !std::filesystem::is_symlink(path, error)) {
    std::ofstream created(path, std::ios::binary);
  }
  LoadedFile file = LoadFile(path);
  CheckReplaceable(file);
  const std::string_view pieces[] = {bytes};
  ReplaceCreatureFile(file, file.bytes, pieces);
}

}  // namespace quilvex
