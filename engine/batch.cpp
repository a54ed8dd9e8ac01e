#include "engine/batch.h"

namespace quilvex {

std::string RefusedMessage(const std::filesystem::path& path) {
  return kRefusedPrefix + path.string();
}

BatchSummary RunBatch(const std::vector<std::filesystem::path>& files, const BatchOptions& options,
                      const BatchCallbacks& callbacks) {
  BatchSummary summary;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const bool balance = callbacks.balance ? callbacks.balance() : false;
    const RunResult result = RunCreatureFile(files[i], RunOptions{balance, options.write});
    if (!result.refusal) {
      ++summary.processed;
      if (result.changes.textChanged) ++summary.changed;
    } else if (result.refusal->kind == RefusalKind::kOnlyPatches) {
      ++summary.nothingToCompute;
    } else {
      ++summary.refused;
    }
    if (callbacks.fileDone) callbacks.fileDone(files[i], result);
  }
  return summary;
}

}  // namespace quilvex
