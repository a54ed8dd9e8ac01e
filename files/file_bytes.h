// A whole file's bytes through an open file, read, written or compared the same
// way on every system, so that the size limit and the short-write rule are
// kept once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "files/file_calls.h"

namespace quilvex {

// Reads file to its end; `expected` is the size the file had when it was opened.
// A failed read, or more bytes than a creature file may have (at the start, or
// because the file grew while it was read), throws FileError for path.
std::string ReadToEnd(Handle file, std::uintmax_t expected, const std::filesystem::path& path);

// Writes the pieces one after the other, small ones gathered in a buffer of a
// fixed size, so that the text is never joined into one copy; a failed write
// throws FileError for target.
void WritePieces(Handle file, std::span<const std::string_view> pieces,
                 const std::filesystem::path& target);

// Reads file from its start and sets *same to whether it holds exactly bytes;
// returns the read's error, which leaves *same false.
int HoldsExactly(Handle file, std::string_view bytes, bool* same);

}  // namespace quilvex
