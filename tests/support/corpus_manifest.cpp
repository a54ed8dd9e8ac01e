/*
 * Reads the tab-separated manifest in the corpus folder into pairs of path and kind, and copies a
 * listed file to a place where a test can change it.
 */
#include "tests/support/corpus_manifest.h"

#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace quilvex::test {

std::vector<CorpusFile> ReadManifest() {
  std::vector<CorpusFile> files;
  std::ifstream in(CorpusDir() / "MANIFEST.tsv");
  std::string row;
  std::getline(in, row);  // header
  while (std::getline(in, row)) {
    std::vector<std::string> fields;
    std::stringstream stream(row);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    // A row that ends in the tab before an empty tenth field splits into only nine fields, so it
    // is skipped, as a blank line is.
    if (fields.size() >= 10) files.push_back({fields[0], fields[9]});
  }
  return files;
}

std::filesystem::path CopyCorpusFile(const CorpusFile& entry, const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  fs::copy_file(CorpusDir() / entry.localPath, target, fs::copy_options::overwrite_existing);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  return target;
}

}  // namespace quilvex::test
