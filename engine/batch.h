// The batch over the selected creature files, shared by the window and the CLI.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_run.h"

namespace quilvex {

inline constexpr const char* kFinishedMessage = "Calculation is finished!";
inline constexpr const char* kRefusedPrefix = "Error working with ";

// "Error working with " followed directly by the path, as ShownPath shows it.
std::string RefusedMessage(const std::filesystem::path& path);

// Tells that path was passed over, being the file that `first` named.
std::string PassedOverMessage(const std::filesystem::path& path,
                              const std::filesystem::path& first);

struct BatchOptions {
  // false for a dry run: every file is read and computed, nothing is written.
  bool write = true;
  // Whether a dry run of several files reads them a few ahead on a second
  // thread (engine/read_ahead.h); off, each is read at its turn.
  bool readAhead = true;
  // Whether the saves go as groups (engine/save_group.h): each file is run at
  // its turn, but told only once the group it is in is in place, after later
  // files were run. Off, each file is saved and told before the next one's run,
  // as a window that shows a file's refusal before it reads its check box for
  // the next one needs.
  bool saveInGroups = false;
  // Whether each run tells why its values are what they are (the breakdown of
  // --explain and the reports); a run whose breakdown no one reads spares it.
  bool withBreakdown = true;
};

struct BatchCallbacks {
  // Asked just before each file's run: whether to balance that file.
  std::function<bool()> balance;
  // Told after each run that returned, processed or refused, once it is saved:
  // before the next one's run, or with saveInGroups once its group is.
  std::function<void(const std::filesystem::path&, const RunResult&)> fileDone;
  // Told when a file is passed over because an earlier name in the batch, `first`,
  // named the same file; it is neither run nor counted.
  std::function<void(const std::filesystem::path& path, const std::filesystem::path& first)>
      passedOver;
};

// One name of a batch: a file to run, or what was found in its place before the
// batch began (an entry of a mod.json that names no file, a mod.json that cannot
// be read), told at its turn.
struct BatchEntry {
  std::filesystem::path path;
  std::optional<Refusal> refusal{};  // refused at its turn, without a run
  std::exception_ptr error{};        // raised at its turn: the batch ends there
};

struct BatchSummary {
  int processed = 0;
  int refused = 0;           // not counting the files with nothing to compute
  int nothingToCompute = 0;  // patches of other mods' creatures, pieces, both values kept
  int changed = 0;  // processed files whose bytes changed (or would change in a dry run)
};

// Runs the files in order, each file once (told in order, and only once saved): a later name of a file already run
// (the same path, another spelling of it, a link or a hard link) is passed over,
// so that its second run cannot replace the backup of the first. A refused file
// is reported and the batch goes on; an error raised by a run ends the batch
// there (later files are not touched) and leaves this function. An entry's own
// refusal is told and counted as a refused file's; its error ends the batch as a
// run's would.
BatchSummary RunBatch(const std::vector<BatchEntry>& entries, const BatchOptions& options,
                      const BatchCallbacks& callbacks);
BatchSummary RunBatch(const std::vector<std::filesystem::path>& files, const BatchOptions& options,
                      const BatchCallbacks& callbacks);

}  // namespace quilvex
