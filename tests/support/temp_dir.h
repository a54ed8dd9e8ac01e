// A scratch folder per test, removed afterwards, and small file helpers.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace quilvex::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes bytes to name inside the folder and returns the file's path.
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// The path of a UTF-8 text; on Windows a path made from a plain string would
// read it in the C locale.
std::filesystem::path Utf8Path(const std::string& text);

std::string ReadBytes(const std::filesystem::path& path);
// The names in a folder, to see that a run left no file behind.
std::set<std::string> Entries(const std::filesystem::path& folder);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// The folder of real creature files beside the checkout.
std::filesystem::path CorpusDir();

// Whether the process can write where permission bits say it may not (root can).
bool PermissionsAreBypassed();

}  // namespace quilvex::test
