// What the protocol of text_file.cpp asks of each system beyond its file calls:
// whose a file is, and where a link leads. A new file is this process's own,
// and only some processes may give it away.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "files/file_calls.h"

namespace quilvex {

// Returns why this process cannot give a new file in folder the owner and group
// of the file `info` describes, in words that say what to do, or nothing when it
// can. fileName is the file's name as the message shows it.
std::optional<std::string> OwnerRefusal(const FileInfo& info, const Folder& folder,
                                        const std::string& fileName);

// "alice:modders": the names of an owner and a group, or their numbers.
std::string OwnersText(std::uint32_t owner, std::uint32_t group);

// Follows symbolic links to the file that really holds the bytes; raises
// FileError for path when a link cannot be followed.
std::filesystem::path FinalTarget(const std::filesystem::path& path);

}  // namespace quilvex
