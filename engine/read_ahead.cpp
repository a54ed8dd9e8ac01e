#include "engine/read_ahead.h"

#include <system_error>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/file_run.h"

namespace quilvex {
namespace {

// How far the reading may run ahead: some files, and never much memory (one
// file of any size is always read).
constexpr std::size_t kFilesAhead = 32;
constexpr std::size_t kBytesAhead = std::size_t{8} << 20;
constexpr int kLooksBeforeSleeping = 200;

// The processors this program may run on: on Linux those its affinity allows
// (taskset, a container's cpuset), else all of the machine's.
unsigned ProcessorsToRunOn() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::thread::hardware_concurrency();
}

ReadFile ReadNow(const std::filesystem::path& path) {
  ReadFile file;
  try {
    file.bytes = ReadForRun(path, &file.id);
  } catch (...) {
    file.error = std::current_exception();
  }
  return file;
}

}  // namespace

bool ReadingAheadPays(std::size_t files) { return files > 1 && ProcessorsToRunOn() > 1; }

ReadAhead::ReadAhead(std::vector<const std::filesystem::path*> files)
    : files_(std::move(files)), read_(files_.size()) {
  try {
    reader_ = std::thread([this] { ReadAll(); });
  } catch (const std::system_error&) {
    // No thread to be had: Take reads each file itself.
  }
}

ReadAhead::~ReadAhead() {
  if (!reader_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

bool ReadAhead::Full() const {
  const std::size_t ahead = ReadCount() - taken_;
  return ahead >= kFilesAhead || (ahead > 0 && bytesAhead_ >= kBytesAhead);
}

bool ReadAhead::RoomAgain() const {
  // Only when half the room is free again, so that the two threads do not
  // wake each other for every file.
  const std::size_t ahead = ReadCount() - taken_;
  return ahead == 0 || (ahead <= kFilesAhead / 2 && bytesAhead_ <= kBytesAhead / 2);
}

void ReadAhead::ReadAll() {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    {
      std::unique_lock lock(mutex_);
      if (Full()) {
        readerWaits_ = true;
        changed_.wait(lock, [this] { return stopping_ || RoomAgain(); });
        readerWaits_ = false;
      }
      if (stopping_) return;
    }
    ReadFile file = ReadNow(*files_[i]);
    bool wake = false;
    {
      const std::lock_guard lock(mutex_);
      bytesAhead_ += file.bytes.size();
      read_[i] = std::move(file);
      readCount_.store(i + 1, std::memory_order_release);
      wake = takerWaits_;
    }
    if (wake) changed_.notify_all();
  }
}

ReadFile ReadAhead::Take() {
  if (!reader_.joinable()) return ReadNow(*files_[taken_++]);
  // The next file is mostly a few microseconds away: waiting for it by looking
  // costs less than being put to sleep and woken. Each look gives the processor
  // up, in case the reading waits for this one.
  for (int look = 0; look < kLooksBeforeSleeping; ++look) {
    if (ReadCount() != taken_) break;
    std::this_thread::yield();
  }
  std::unique_lock lock(mutex_);
  if (ReadCount() == taken_) {
    takerWaits_ = true;
    changed_.wait(lock, [this] { return ReadCount() > taken_; });
    takerWaits_ = false;
  }
  ReadFile file = std::move(read_[taken_]);
  ++taken_;
  bytesAhead_ -= file.bytes.size();
  const bool wake = readerWaits_ && RoomAgain();
  lock.unlock();
  if (wake) changed_.notify_all();
  return file;
}

}  // namespace quilvex
