#include "engine/batch.h"

#include <map>
#include <optional>

#include "text/text_errors.h"
#include "engine/file_run.h"
#include "engine/read_ahead.h"
#include "engine/save_group.h"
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

namespace {

void Count(BatchSummary& summary, const RunResult& result) {
  if (!result.refusal) {
    ++summary.processed;
    if (result.changes.textChanged) ++summary.changed;
  } else if (result.refusal->kind == RefusalKind::kNothingToCompute) {
    ++summary.nothingToCompute;
  } else {
    ++summary.refused;
  }
}

// A batch that writes nothing: each file read (a few ahead where that pays),
// computed and told at its turn.
BatchSummary RunDry(const std::vector<BatchEntry>& entries, const BatchOptions& options,
                    const BatchCallbacks& callbacks) {
  BatchSummary summary;
  // The files run so far, under the identity the read found, with the index of
  // the name that ran them.
  std::map<FileId, std::size_t> seen;
  // Read in the order the loop below takes them, ahead of it: each file that
  // is neither refused nor an error, up to the first error, which ends the batch.
  std::optional<ReadAhead> ahead;
  if (options.readAhead) {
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
    std::optional<FileId> before;
    std::string bytes;
    if (ahead) {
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
      seen.emplace(*before, i);
    }
    const bool balance = callbacks.balance ? callbacks.balance() : false;
    const RunResult result = RunReadFile(file, std::move(bytes), balance, options.withBreakdown);
    Count(summary, result);
    if (callbacks.fileDone) callbacks.fileDone(file, result);
  }
  return summary;
}

// A batch that writes: its saves go as groups (engine/save_group.h), and each
// name is told once the group it is in is in place, so that what is told comes
// in the files' order and only of files saved.
class WritingBatch {
 public:
  WritingBatch(const std::vector<BatchEntry>& entries, const BatchOptions& options,
               const BatchCallbacks& callbacks)
      : entries_(entries),
        grouped_(options.saveInGroups),
        withBreakdown_(options.withBreakdown),
        callbacks_(callbacks) {}

  BatchSummary Run() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      try {
        Take(i);
      } catch (...) {
        // The files before this one are saved all the same; an error among
        // them is the one the batch ends with.
        SaveAll();
        throw;
      }
      if (!grouped_) {
        SaveAll();
      } else if (Full(group_)) {
        // This group's flushes run while the next one is gathered.
        SaveSyncing();
        swap(syncing_, group_);
        StartSync(syncing_);
      }
    }
    SaveAll();
    return summary_;
  }

 private:
  void Take(std::size_t i) {
    const BatchEntry& entry = entries_[i];
    if (entry.error) std::rethrow_exception(entry.error);
    if (entry.refusal) {
      Add(group_, GroupMember{i, StagedRun{RunResult{entry.refusal, {}}, {}, {}, {}}});
      return;
    }
    const std::optional<FileId> before = IdentifyFile(entry.path);
    if (before) {
      if (const auto found = seen_.find(*before); found != seen_.end()) {
        Add(group_, GroupMember{i, {}, found->second});
        return;
      }
    }
    const bool balance = callbacks_.balance ? callbacks_.balance() : false;
    // A backup that must be a copy is written at once, after the group before it.
    StagedRun run = StageCreatureFile(entry.path, balance, [this] { SaveAll(); }, withBreakdown_);
    if (before) seen_.emplace(*before, i);
    Add(group_, GroupMember{i, std::move(run)});
  }

  // Puts every group in place, in order.
  void SaveAll() {
    SaveSyncing();
    swap(syncing_, group_);
    SaveSyncing();
  }

  // Puts the group being flushed in place and tells its members that were
  // saved, in order.
  void SaveSyncing() {
    if (syncing_.members.empty()) return;
    // Taken out first: whatever the telling raises, no member is saved twice.
    SaveGroup group;
    swap(group, syncing_);
    const GroupSaved saved = PutInPlace(group);
    for (std::size_t m = 0; m < saved.saved; ++m) Tell(group.members[m]);
    if (saved.error) std::rethrow_exception(saved.error);
  }  // what was not saved is given up with the group

  void Tell(const GroupMember& member) {
    const std::filesystem::path& path = entries_[member.entry].path;
    if (member.passedOverFor) {
      if (callbacks_.passedOver) callbacks_.passedOver(path, entries_[*member.passedOverFor].path);
      return;
    }
    const RunResult& result = member.run.result;
    if (entries_[member.entry].refusal) {
      ++summary_.refused;
      if (callbacks_.fileDone) callbacks_.fileDone(path, result);
      return;
    }
    // Only a save gives the file a new identity.
    if (member.run.waits()) {
      if (const std::optional<FileId> after = IdentifyFile(path)) seen_.emplace(*after, member.entry);
    }
    Count(summary_, result);
    if (callbacks_.fileDone) callbacks_.fileDone(path, result);
  }

  const std::vector<BatchEntry>& entries_;
  const bool grouped_;
  const bool withBreakdown_;
  const BatchCallbacks& callbacks_;
  BatchSummary summary_;
  // The files run so far, under the identity they had before their run and the
  // one their save gave them, with the index of the name that ran them.
  std::map<FileId, std::size_t> seen_;
  // The files run last, gathered for their saves; and those before them, whose
  // temporaries are being flushed meanwhile. Given up where the batch ends by
  // an error, the later first.
  SaveGroup syncing_;
  SaveGroup group_;
};

}  // namespace

BatchSummary RunBatch(const std::vector<BatchEntry>& entries, const BatchOptions& options,
                      const BatchCallbacks& callbacks) {
  if (!options.write) return RunDry(entries, options, callbacks);
  return WritingBatch(entries, options, callbacks).Run();
}

BatchSummary RunBatch(const std::vector<std::filesystem::path>& files, const BatchOptions& options,
                      const BatchCallbacks& callbacks) {
  std::vector<BatchEntry> entries;
  entries.reserve(files.size());
  for (const std::filesystem::path& file : files) entries.push_back(BatchEntry{file});
  return RunBatch(entries, options, callbacks);
}

}  // namespace quilvex
