#include "engine/common_folder.h"

#include <algorithm>
#include <iterator>

namespace quilvex {
namespace {

// The path parsed afresh from its text: libstdc++ 12 leaves the parts of a path
// built with += (a separator, then a path of several parts) wrong, and both the
// normalisation and the comparison go by the parts.
std::filesystem::path Normal(const std::filesystem::path& path) {
  return std::filesystem::path(path.native()).lexically_normal();
}

}  // namespace

std::filesystem::path CommonFolder(const std::vector<std::filesystem::path>& files) {
  if (files.empty()) return {};
  const std::filesystem::path first = Normal(files.front()).parent_path();
  std::vector<std::filesystem::path> common(first.begin(), first.end());
  for (const std::filesystem::path& file : files) {
    const std::filesystem::path folder = Normal(file).parent_path();
    const auto [end, unused] =
        std::mismatch(common.begin(), common.end(), folder.begin(), folder.end());
    common.erase(end, common.end());
  }
  std::filesystem::path folder;
  for (const std::filesystem::path& part : common) folder /= part;
  return folder;
}

std::filesystem::path PathFrom(const std::filesystem::path& folder,
                               const std::filesystem::path& file) {
  if (folder.empty()) return file;
  return Normal(file).lexically_relative(folder);
}

}  // namespace quilvex
