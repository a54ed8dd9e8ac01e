#include "engine/batch.h"

#include <map>
#include <optional>

#include "text/text_errors.h"
#include "engine/file_run.h"
#include "engine/read_ahead.h"
#include "files/text_file.h"

namespace quilvex {

std::string RefusedMessage(const std::filesystem::path& path) {
  return kRefusedPrefix + ShownPath(path);
}

std::string PassedOverMessage(const std::filesystem::path& path,
                              const std::filesystem::path& first) {
  return ShownPath(path) + ": passed over: it is the same file as " + ShownPath(first) +
         ", which this batch has processed already";
}

BatchSummary RunBatch(const std::vector<BatchEntry>& entries, const BatchOptions& options,
                      const BatchCallbacks& callbacks) {
  BatchSummary summary;
  // The files run so far, under the identity they had before their run and the
  // one their save gave them, with the index of the name that ran them.
  std::map<FileId, std::size_t> seen;
  // A dry run reads its files in the order the loop below would, ahead of it:
  // each file that is neither refused nor an error, up to the first error,
  // which ends the batch.
  std::optional<ReadAhead> ahead;
  if (!options.write && options.readAhead) {
    std::vector<const std::filesystem::path*> toRead;
    for (const BatchEntry& entry : entries) {
      if (entry.error) break;
      if (!entry.refusal) toRead.push_back(&entry.path);
    }
    if (ReadingAheadPays(toRead.size())) ahead.emplace(std::move(toRead));
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const BatchEntry& entry = entries[i];
    if (entry.error) std::rethrow_exception(entry.error);
    if (entry.refusal) {
      ++summary.refused;
      if (callbacks.fileDone) callbacks.fileDone(entry.path, RunResult{entry.refusal, {}});
      continue;
    }
    const std::filesystem::path& file = entry.path;
    // A run that writes nothing learns from its read which file it read.
    std::optional<FileId> before;
    std::string bytes;
    if (options.write) {
      before = IdentifyFile(file);
    } else if (ahead) {
      ReadFile read = ahead->Take();
      if (read.error) std::rethrow_exception(read.error);
      bytes = std::move(read.bytes);
      before = read.id;
    } else {
      bytes = ReadForRun(file, &before);
    }
    if (before) {
      if (const auto found = seen.find(*before); found != seen.end()) {
        if (callbacks.passedOver) callbacks.passedOver(file, entries[found->second].path);
        continue;
      }
    }
    const bool balance = callbacks.balance ? callbacks.balance() : false;
    const RunResult result = options.write
                                 ? RunCreatureFile(file, RunOptions{balance, true})
                                 : RunReadFile(file, std::move(bytes), balance);
    if (before) seen.emplace(*before, i);
    // Only a save gives the file a new identity.
    if (options.write && !result.refusal) {
      if (const std::optional<FileId> after = IdentifyFile(file)) seen.emplace(*after, i);
    }
    if (!result.refusal) {
      ++summary.processed;
      if (result.changes.textChanged) ++summary.changed;
    } else if (result.refusal->kind == RefusalKind::kNothingToCompute) {
      ++summary.nothingToCompute;
    } else {
      ++summary.refused;
    }
    if (callbacks.fileDone) callbacks.fileDone(file, result);
  }
  return summary;
}

BatchSummary RunBatch(const std::vector<std::filesystem::path>& files, const BatchOptions& options,
                      const BatchCallbacks& callbacks) {
  std::vector<BatchEntry> entries;
  entries.reserve(files.size());
  for (const std::filesystem::path& file : files) entries.push_back(BatchEntry{file});
  return RunBatch(entries, options, callbacks);
}

}  // namespace quilvex
