#include "engine/file_run.h"

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/member_run.h"
#include "engine/text_kind.h"
#include "files/file_calls.h"
#include "files/text_file.h"
#include "text/creature_text.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

RunResult Refused(std::string reason) { return RunResult{Refusal{std::move(reason)}, {}}; }

// What is refused before any of it is read, written or backed up: a file
// without bytes, and bytes that are no UTF-8 text.
std::optional<RunResult> RefuseBeforeReading(std::string_view bytes) {
  if (bytes.empty()) return Refused("the file is empty");
  if (auto refusal = RefuseUnreadableText(bytes)) return RunResult{std::move(*refusal), {}};
  return std::nullopt;
}

// The text as the pieces a save writes one after the other: the stretches of
// the loaded bytes that no writer touched, and the replaced lines between them.
// A 32 MB text is thus saved without a second copy of it in memory.
std::vector<std::string_view> SavedPieces(const CreatureText& text) {
  std::vector<std::string_view> pieces;
  const std::string_view bytes = text.bytes;
  std::size_t from = 0;
  for (const auto& [index, line] : text.replaced) {
    const LineSpan span = SpanAt(text, index);
    pieces.push_back(bytes.substr(from, span.start - from));
    pieces.push_back(line);
    from = span.end;  // the line's own break follows in the next stretch
  }
  pieces.push_back(bytes.substr(from));
  return pieces;
}

void Append(std::vector<std::string>& warnings, const SaveNotes& notes) {
  warnings.insert(warnings.end(), notes.warnings.begin(), notes.warnings.end());
}

// Runs body, naming path in the errors it raises.
template <typename Body>
auto NamingThePath(const std::filesystem::path& path, Body body) -> decltype(body()) {
  try {
    return body();
  } catch (TextError& error) {
    // Readers do not know which file they read; the message should say it.
    if (!error.hasPath()) error.SetPath(path);
    throw;
  } catch (const std::bad_alloc&) {
    throw FileError(path,
                    "there was not enough memory to process the file; close other "
                    "programs and run again");
  }
}

}  // namespace

std::filesystem::path BackupPath(const std::filesystem::path& path) {
  // The file's own name: on Windows "x.json." is x.json, whose backup is x.json_back.
  std::filesystem::path backup = SystemPath(path);
  backup += "_back";
  return backup;
}

StagedRun StageCreatureFile(const std::filesystem::path& path, bool balance,
                            const std::function<void()>& beforeWriting, bool withBreakdown) {
  return NamingThePath(path, [&] {
    StagedRun staged;
    LoadedFile file = LoadFile(path);
    if (auto refused = RefuseBeforeReading(file.bytes)) {
      staged.result = std::move(*refused);
      return staged;
    }
    CreatureText text = ParseCreatureText(std::move(file.bytes));
    // A name with no room for "_back" is the user's to change; the batch goes on.
    if (auto reason = BackupNameRefusal(file, BackupPath(path))) {
      staged.result = Refused(std::move(*reason));
      return staged;
    }
    CheckReplaceable(file);
    if (auto reason = OwnerRefusal(file)) {
      staged.result = Refused(std::move(*reason));
      return staged;
    }
    RunResult& result = staged.result;
    try {
      result = RunFileText(text, balance, withBreakdown);
    } catch (const TextError&) {
      // The file stays as it was; its backup is written as for any file that loads.
      WriteBackup(file, BackupPath(path), text.bytes, false, beforeWriting);
      throw;
    }
    std::vector<std::string>& warnings = result.changes.warnings;
    // The backup is the untouched original itself when the file is replaced,
    // a copy when it stays and could be edited later.
    Append(warnings,
           WriteBackup(file, BackupPath(path), text.bytes, !result.refusal, beforeWriting));
    if (result.refusal) return staged;
    result.changes.textChanged = TextChanged(text);
    result.upgrades = UpgradesForRows(text.bytes, result.creatures.empty());
    {
      const std::vector<std::string_view> pieces = SavedPieces(text);
      staged.save = PrepareReplace(file, text.bytes, pieces);
    }
    // Only the bytes read are needed from here on: the result is written.
    staged.original = std::move(text.bytes);
    staged.file = std::move(file);
    return staged;
  });
}

void CommitStagedRun(StagedRun& staged, int syncError) {
  LoadedFile& file = *staged.file;
  NamingThePath(file.path, [&] {
    Append(staged.result.changes.warnings,
           CommitReplace(file, staged.original, staged.save, syncError));
  });
}

RunResult RunCreatureFile(const std::filesystem::path& path, const RunOptions& options) {
  if (!options.write) {
    return RunReadFile(path, ReadForRun(path, nullptr), options.balance, options.withBreakdown);
  }
  StagedRun staged = StageCreatureFile(path, options.balance, {}, options.withBreakdown);
  if (staged.waits()) {
    CommitStagedRun(staged, SyncPending(staged.save));
    NamingThePath(path, [&] { FlushSavedFolder(*staged.file); });
  }
  return std::move(staged.result);
}

std::string ReadForRun(const std::filesystem::path& path, std::optional<FileId>* id) {
  return NamingThePath(path, [&] { return LoadBytes(path, id); });
}

RunResult RunReadFile(const std::filesystem::path& path, std::string bytes, bool balance,
                      bool withBreakdown) {
  return NamingThePath(path, [&] {
    if (auto refused = RefuseBeforeReading(bytes)) return std::move(*refused);
    CreatureText text = ParseCreatureText(std::move(bytes));
    RunResult result = RunFileText(text, balance, withBreakdown);
    if (!result.refusal) {
      result.changes.textChanged = TextChanged(text);
      result.upgrades = UpgradesForRows(text.bytes, result.creatures.empty());
    }
    return result;
  });
}

}  // namespace quilvex
