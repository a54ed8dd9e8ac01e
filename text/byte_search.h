// Searches of a byte range through the C library, which compares many bytes a
// step where a loop compares one.
#pragma once

#include <cstddef>
#include <string_view>

namespace quilvex {

// Returns the first place of needle (not empty) in the n bytes at haystack, or nullptr.
const char* FindBytes(const char* haystack, std::size_t n, std::string_view needle);

// Returns the first place of c in [from, to), or nullptr.
const char* FindByte(const char* from, const char* to, char c);

}  // namespace quilvex
