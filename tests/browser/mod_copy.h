// The real mods of the browser tests, each run from a copy of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quilvex::test {

// The arguments that run the whole mod copied to copy from the mods' folder
// name: its top mod.json, as TOP-MODS.txt names it, submods and all.
inline std::vector<std::string> ModArguments(const std::filesystem::path& mods,
                                             const std::filesystem::path& copy,
                                             const std::string& name) {
  std::ifstream list(mods / "TOP-MODS.txt");
  for (std::string line; std::getline(list, line);) {
    if (line.rfind(name + "/", 0) == 0)
      return {"--mod", (copy / line.substr(name.size() + 1)).string()};
  }
  ADD_FAILURE() << name << " is not in TOP-MODS.txt";
  return {};
}

// Copies the mod named name from mods into folder/mod, writable, and returns
// the arguments that run the copy.
inline std::vector<std::string> CopyOfMod(const std::filesystem::path& mods,
                                          const std::string& name,
                                          const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  fs::copy(mods / name, folder / "mod", fs::copy_options::recursive);
  fs::permissions(folder / "mod", fs::perms::owner_all, fs::perm_options::add);
  return ModArguments(mods, folder / "mod", name);
}

// The lines of a text without their breaks.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace quilvex::test
