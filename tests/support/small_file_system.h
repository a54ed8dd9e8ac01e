// A real, tiny file system for fault tests: a tmpfs of a few pages mounted on a
// scratch folder, in a mount namespace of the test process's own so that it
// goes away with the process whatever happens. Mounting needs root (or the
// right to make a namespace); without it, `whyNot()` says why and the test
// skips.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace quilvex::test {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::size_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& whyNot() const { return whyNot_; }
  const std::filesystem::path& path() const { return dir_.path(); }

  // Returns the bytes still free for files.
  std::size_t FreeBytes() const;
  // Fills the file system with a filler file until about freeBytes stay free.
  void FillLeaving(std::size_t freeBytes) const;
  // Remounts it read-only, so that nobody, root included, can create a file on it.
  void MakeReadOnly();

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace quilvex::test
