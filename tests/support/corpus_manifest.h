// The rows of the corpus manifest that the corpus tests use.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quilvex::test {

struct CorpusFile {
  std::string localPath;  // relative to CorpusDir()
  std::string kind;       // "single", "multi" or "engine"
};

// Returns every file listed in CorpusDir()/MANIFEST.tsv, in the manifest's order;
// empty when there is no manifest.
std::vector<CorpusFile> ReadManifest();

// Copies entry to target as a writable file of the modder's own (the corpus is
// shipped read-only, and is never changed in place) and returns target.
std::filesystem::path CopyCorpusFile(const CorpusFile& entry, const std::filesystem::path& target);

}  // namespace quilvex::test
