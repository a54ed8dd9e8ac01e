// The creature files of a VCMI mod, found as the game finds them: through the
// "creatures" list of its mod.json, then through each of its submods.
#pragma once

#include <filesystem>
#include <vector>

#include "engine/batch.h"
#include "engine/mod_error.h"

namespace quilvex {

// Returns whether the file name of path is "mod.json", in any case.
bool IsModDescription(const std::filesystem::path& path);

// Returns the batch entries of the mod in folder `mod`, or of the mod.json that
// `mod` names; a folder without a mod.json stands for every mod whose mod.json
// is in one of its folders (a repository that keeps its mods a level down), in
// byte order of their names. Each entry of its "creatures" list names a file
// below the mod's Content folder: each part of the name is the one spelled so,
// or else the first in byte order spelled so in any case, with ".json" added
// where the entry lacks it. Then the submods: each folder of the mod's Mods
// folder (any case) that holds a mod.json, in byte order of their names, each
// the same way, depth first. Each file comes once, under the path it was found
// by (`mod`'s folder as given, then the names as they stand on disk); each
// folder is listed once. An entry that names no file, and an entry, submod,
// mod.json or folder of a repository that a link leads out of the mod's folder
// (or the repository's), becomes a refusal; a mod.json that cannot be read, a
// folder that cannot be listed (a path longer than the system takes) or a
// ModError becomes an entry that raises it, after the entries found before
// it. Raises nothing.
std::vector<BatchEntry> ModEntries(const std::filesystem::path& mod);

}  // namespace quilvex
