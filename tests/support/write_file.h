// A whole file written through the file layer, as a run saves a creature file:
// for tests of the save itself and for benchmarks.
#pragma once

#include <filesystem>
#include <string_view>

namespace quilvex {

// Replaces the file at path by bytes through the file layer's save, or raises
// FileError and leaves it as it was. A missing file is created empty first. A
// symbolic link is followed, so the link stays and its target gets the bytes;
// a target that is read-only is not replaced.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quilvex
