#include "engine/batch.h"

namespace quilvex {

std::string RefusedMessage(const std::filesystem::path& path) {
  return kRefusedPrefix + path.string();
}

std::vector<std::string> FormatRunLines(const std::filesystem::path& path, const RunResult& result,
                                        bool onlyChanged) {
  if (result.code != 0) return {FormatChangeLine(path, result.changes, result.reason)};
  std::vector<std::string> lines;
  if (result.creatures.empty()) {
    if (!onlyChanged || result.changes.textChanged) {
      lines.push_back(FormatChangeLine(path, result.changes, {}));
    }
    return lines;
  }
  for (const CreatureChanges& creature : result.creatures) {
    if (!onlyChanged || creature.changes.textChanged) {
      lines.push_back(FormatCreatureChangeLine(path, creature));
    }
  }
  return lines;
}

BatchSummary RunBatch(const std::vector<std::filesystem::path>& files,
                      const BatchCallbacks& callbacks) {
  BatchSummary summary;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const bool balance = callbacks.balance ? callbacks.balance() : false;
    const RunResult result = RunCreatureFile(files[i], RunOptions{balance, callbacks.write});
    if (result.code == 0) {
      ++summary.processed;
      if (result.changes.textChanged) ++summary.changed;
    } else if (result.kind == RefusalKind::kOnlyPatches) {
      ++summary.nothingToCompute;
    } else {
      ++summary.refused;
    }
    if (callbacks.fileDone) callbacks.fileDone(files[i], result);
  }
  return summary;
}

}  // namespace quilvex
