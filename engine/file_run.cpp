#include "engine/file_run.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/member_run.h"
#include "engine/text_kind.h"
#include "files/text_file.h"
#include "text/creature_text.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

RunResult Refused(Refusal refusal) { return RunResult{std::move(refusal), {}}; }

}  // namespace

std::filesystem::path BackupPath(const std::filesystem::path& path) {
  std::filesystem::path backup = path;
  backup += "_back";
  return backup;
}

RunResult RunCreatureFile(const std::filesystem::path& path, const RunOptions& options) {
  try {
    LoadedFile file = LoadFile(path);
    CreatureText text = ParseCreatureText(std::move(file.bytes));
    // The loaded lines join back into exactly these bytes, so the backup is written
    // from them as they came.
    SaveNotes backupNotes;
    if (options.write) backupNotes = WriteBackup(BackupPath(path), text.bytes, file.snapshot);
    if (const auto refusal = RefuseUnreadableText(text.bytes)) return Refused(*refusal);
    RunResult result = RunFileText(text, options.balance);
    std::vector<std::string>& warnings = result.changes.warnings;
    warnings.insert(warnings.end(), backupNotes.warnings.begin(), backupNotes.warnings.end());
    if (result.refusal) return result;
    result.changes.textChanged = TextChanged(text);
    if (options.write) {
      const std::string joined = result.changes.textChanged ? JoinCreatureText(text) : "";
      const SaveNotes notes = ReplaceCreatureFile(
          path, result.changes.textChanged ? std::string_view(joined) : text.bytes, file.snapshot);
      warnings.insert(warnings.end(), notes.warnings.begin(), notes.warnings.end());
    }
    return result;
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

}  // namespace quilvex
