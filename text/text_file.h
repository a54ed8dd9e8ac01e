// Whole-file load and save of a creature text. Saves never leave a half-written
// file: the bytes go to a temporary file beside the target, reach the disk, and
// only then take the target's place.
#pragma once

#include <filesystem>
#include <string>

namespace quilvex {

// Returns the bytes of the file at path; raises FileError when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// Replaces the file at path by bytes, or raises FileError and leaves it as it was.
// A symbolic link is followed, so the link stays and its target gets the bytes;
// a target that is read-only is not replaced.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);

}  // namespace quilvex
