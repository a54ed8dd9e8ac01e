// The rows of the corpus manifest that the corpus tests use.
#pragma once

#include <string>
#include <vector>

namespace quilvex::testing {

struct CorpusFile {
  std::string localPath;  // relative to CorpusDir()
  std::string kind;       // "single", "multi" or "engine"
};

// Returns every file listed in CorpusDir()/MANIFEST.tsv, in the manifest's order;
// empty when there is no manifest.
std::vector<CorpusFile> ReadManifest();

}  // namespace quilvex::testing
