// Wildcards in a file name, for Windows: its shells hand "creatures\*.json" to a
// program as it was typed, where a Unix shell would have named the files.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/batch.h"

namespace quilvex::cli {

// Whether the program expands wildcards itself: only where no shell does.
#ifdef _WIN32
inline constexpr bool kExpandsWildcards = true;
#else
inline constexpr bool kExpandsWildcards = false;
#endif

// Returns whether the UTF-8 name matches pattern, in which * stands for any
// characters and ? for one; every other byte stands for itself.
bool MatchesWildcards(std::string_view pattern, std::string_view name);

// Returns the batch entries that name stands for, as a Unix shell would expand
// it: name itself when it names something that exists or its last part holds no
// * or ?; else the files of its folder whose names match that part, in byte order
// of their UTF-8, names that begin with a dot only when the pattern does; else one
// entry that raises "no file matches NAME" at its turn.
std::vector<BatchEntry> ExpandWildcards(const std::filesystem::path& name);

}  // namespace quilvex::cli
