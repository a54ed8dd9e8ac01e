#include "engine/batch.h"

#include <map>
#include <optional>

#include "text/text_errors.h"
#include "files/text_file.h"

namespace quilvex {

std::string RefusedMessage(const std::filesystem::path& path) {
  return kRefusedPrefix + path.string();
}

std::string PassedOverMessage(const std::filesystem::path& path,
                              const std::filesystem::path& first) {
  return ShownPath(path) + ": passed over: it is the same file as " + ShownPath(first) +
         ", which this batch has processed already";
}

BatchSummary RunBatch(const std::vector<std::filesystem::path>& files, const BatchOptions& options,
                      const BatchCallbacks& callbacks) {
  BatchSummary summary;
  // The files run so far, under the identity they had before their run and the
  // one their save gave them, with the index of the name that ran them.
  std::map<FileId, std::size_t> seen;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::optional<FileId> before = IdentifyFile(files[i]);
    if (before) {
      if (const auto found = seen.find(*before); found != seen.end()) {
        if (callbacks.passedOver) callbacks.passedOver(files[i], files[found->second]);
        continue;
      }
    }
    const bool balance = callbacks.balance ? callbacks.balance() : false;
    const RunResult result = RunCreatureFile(files[i], RunOptions{balance, options.write});
    if (before) seen.emplace(*before, i);
    // Only a save gives the file a new identity.
    if (options.write && !result.refusal) {
      if (const std::optional<FileId> after = IdentifyFile(files[i])) seen.emplace(*after, i);
    }
    if (!result.refusal) {
      ++summary.processed;
      if (result.changes.textChanged) ++summary.changed;
    } else if (result.refusal->kind == RefusalKind::kNothingToCompute) {
      ++summary.nothingToCompute;
    } else {
      ++summary.refused;
    }
    if (callbacks.fileDone) callbacks.fileDone(files[i], result);
  }
  return summary;
}

}  // namespace quilvex
