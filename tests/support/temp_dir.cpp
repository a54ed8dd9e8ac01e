/*
 * Makes a uniquely named folder for each TempDir and deletes it with all its contents on
 * destruction, and reads and writes whole files as raw bytes. The helpers throw when a file cannot
 * be opened, while the destructor passes an error_code to each file system call so that cleanup
 * does not throw.
 */
#include "tests/support/temp_dir.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace quilvex::test {

#ifdef _WIN32
// Windows has no mkdtemp: try random names until one is free.
TempDir::TempDir() {
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quilvex-test-" + std::to_string(seed()));
    // True only if this call made the folder; a name already taken gives false and the next number
    // is tried.
    if (std::filesystem::create_directory(folder)) {
      path_ = folder;
      return;
    }
  }
  throw std::runtime_error("no scratch folder could be made");
}
#else
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quilvex-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so path_ is taken from pattern
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  // Rights are added to a folder before increment steps into it, since listing it needs them.
  std::error_code error;
  // Tests may leave read-only entries behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add |
                                     std::filesystem::perm_options::nofollow,
                                 error);
  }
  // The walk yields only what lies inside path_, so the folder itself is handled here.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

std::filesystem::path TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = path_ / Utf8Path(name);
  WriteBytes(file, bytes);
  return file;
}

std::filesystem::path Utf8Path(const std::string& text) {
  // A char8_t string tells path that the bytes are UTF-8 on every platform.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::set<std::string> Entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  // Not recursive: a subfolder gives its own name but not its contents.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // Stream buffer iterators skip no whitespace, and an empty file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path CorpusDir() { return QUILVEX_CORPUS_DIR; }

#ifdef _WIN32
bool PermissionsAreBypassed() { return false; }  // the read-only attribute binds everyone
#else
bool PermissionsAreBypassed() { return ::geteuid() == 0; }
#endif

}  // namespace quilvex::test
