#include "engine/save_group.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

#include "files/text_file.h"

namespace quilvex {
namespace {

// As much as a group holds: the texts read of its files, and its files.
constexpr std::size_t kGroupBytes = std::size_t{64} << 20;
constexpr std::size_t kGroupFiles = 1024;
// A waiting member holds three files open (the file, its folder and its
// temporary); a batch holds two groups at once (one flushed while the next is
// gathered), and keeps some for all else.
constexpr std::size_t kFilesPerMember = 3;
constexpr std::size_t kOtherFiles = 64;

// As many members as the process may hold open, within kGroupFiles: a
// modder's shell often allows 1,024 open files.
std::size_t MostFiles() {
  const std::size_t allowed = OpenFilesAllowed();
  const std::size_t fit =
      allowed > kOtherFiles ? (allowed - kOtherFiles) / (2 * kFilesPerMember) : 1;
  return std::clamp<std::size_t>(fit, 1, kGroupFiles);
}

// Threads that flush at once: a disk's queue gains little from more.
constexpr std::size_t kSyncThreads = 8;

std::vector<const PendingSave*> WaitingSaves(const SaveGroup& group) {
  std::vector<const PendingSave*> saves;
  for (const GroupMember& member : group.members) {
    if (member.run.waits()) saves.push_back(&member.run.save);
  }
  return saves;
}

}  // namespace

// Flushes every save, a share on each of up to kSyncThreads threads; each
// save's error by index.
struct GroupSync {
  explicit GroupSync(std::vector<const PendingSave*> all)
      : saves(std::move(all)), errors(saves.size(), 0) {}
  GroupSync(const GroupSync&) = delete;
  GroupSync& operator=(const GroupSync&) = delete;
  ~GroupSync() { Wait(); }

  void Work() {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < saves.size();) {
      errors[i] = SyncPending(*saves[i]);
    }
  }
  void Start() {
    const std::size_t wanted = std::min(kSyncThreads, saves.size());
    try {
      while (threads.size() < wanted) threads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Fewer threads, or none: Wait does the rest.
    }
  }
  // Once this returns every save is flushed and errors is whole.
  void Wait() {
    Work();
    for (std::thread& thread : threads) thread.join();
    threads.clear();
  }

  std::vector<const PendingSave*> saves;
  std::vector<int> errors;
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
};

namespace {

void Abandon(GroupMember& member) {
  if (member.run.waits()) AbandonSave(*member.run.file);
}

}  // namespace

SaveGroup::SaveGroup() : mostFiles(MostFiles()) {}

SaveGroup::~SaveGroup() { Clear(*this); }

void swap(SaveGroup& a, SaveGroup& b) noexcept {
  std::swap(a.members, b.members);
  std::swap(a.bytes, b.bytes);
  std::swap(a.waiting, b.waiting);
  std::swap(a.sync, b.sync);
  std::swap(a.mostFiles, b.mostFiles);
}

void StartSync(SaveGroup& group) {
  group.sync = std::make_unique<GroupSync>(WaitingSaves(group));
  group.sync->Start();
}

void Add(SaveGroup& group, GroupMember member) {
  if (member.run.waits()) {
    group.bytes += member.run.original.size();
    ++group.waiting;
  }
  group.members.push_back(std::move(member));
}

bool Full(const SaveGroup& group) {
  return group.waiting >= group.mostFiles || group.bytes >= kGroupBytes;
}

GroupSaved PutInPlace(SaveGroup& group) {
  // Flushed here where they were not started: one alone needs no thread.
  if (!group.sync) {
    group.sync = std::make_unique<GroupSync>(WaitingSaves(group));
    if (group.waiting > 1) group.sync->Start();
  }
  group.sync->Wait();
  const std::vector<int>& errors = group.sync->errors;
  GroupSaved outcome{group.members.size(), nullptr};
  std::size_t synced = 0;
  // A folder is flushed once its files are in place, before the files of the
  // next one are: a folder that cannot be flushed stops the group at its
  // first file, and no file after that folder's is touched. A mod keeps the
  // files of a folder together, so each folder is flushed about once.
  const StagedRun* last = nullptr;  // the last run put in place
  std::size_t lastFolderFirst = 0;  // the member that began its folder's files
  const auto flush = [&]() -> bool {
    if (last == nullptr) return true;
    try {
      // Named by its first file, where the batch stops.
      FlushSavedFolder(*group.members[lastFolderFirst].run.file);
      return true;
    } catch (...) {
      outcome = {lastFolderFirst, std::current_exception()};
      return false;
    }
  };
  for (std::size_t i = 0; i < group.members.size(); ++i) {
    StagedRun& run = group.members[i].run;
    if (!run.waits()) continue;
    if (last != nullptr && last->file->folder.path != run.file->folder.path) {
      if (!flush()) return outcome;
      last = nullptr;
    }
    if (last == nullptr) lastFolderFirst = i;
    try {
      CommitStagedRun(run, errors[synced++]);
    } catch (...) {
      outcome = {i, std::current_exception()};
      break;
    }
    last = &run;
  }
  flush();
  return outcome;
}

void Clear(SaveGroup& group) {
  // No temporary is given up while a thread may still flush it.
  group.sync.reset();
  // What was put in place stays; what waits still is given up.
  for (GroupMember& member : group.members) Abandon(member);
  group.members.clear();
  group.bytes = 0;
  group.waiting = 0;
}

}  // namespace quilvex
