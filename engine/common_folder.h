// The folder that a batch's files have in common, so that a list of them can
// name it once and show each file's path from there.
#pragma once

#include <filesystem>
#include <vector>

namespace quilvex {

// Returns the deepest folder that holds every one of files (paths of files, not
// folders, compared as written after lexical normalisation): for one file its
// folder. Empty when files is empty or they have no folder in common (another
// drive, a relative path beside an absolute one).
std::filesystem::path CommonFolder(const std::vector<std::filesystem::path>& files);

// Returns file as seen from folder (the result of CommonFolder for a list that
// holds file), or file itself when folder is empty.
std::filesystem::path PathFrom(const std::filesystem::path& folder,
                               const std::filesystem::path& file);

}  // namespace quilvex
