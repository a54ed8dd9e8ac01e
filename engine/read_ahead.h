// The reading of a batch that writes nothing, a few files ahead of its run, on
// a thread of its own: the system's work of opening and reading one file then
// overlaps the checking of the one before, which takes about as long.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/text_file.h"

namespace quilvex {

// What reading one file gave, as ReadForRun gives it: its bytes and which file
// it was, or the error that reading it raised.
struct ReadFile {
  std::string bytes;
  std::optional<FileId> id;
  std::exception_ptr error;
};

// Whether reading ahead can gain: on a single processor the two threads would
// only take turns.
bool ReadingAheadPays(std::size_t files);

class ReadAhead {
 public:
  // Starts reading files, in order; the paths must outlive this object.
  explicit ReadAhead(std::vector<const std::filesystem::path*> files);
  // Stops the reading, which finishes the file it is in, and waits for it.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next file's reading, in the order given; waits for it when it is not read yet.
  ReadFile Take();

 private:
  void ReadAll();
  // Under the lock: whether the reading must wait, and whether it may go on.
  bool Full() const;
  bool RoomAgain() const;
  std::size_t ReadCount() const { return readCount_.load(std::memory_order_acquire); }

  std::vector<const std::filesystem::path*> files_;
  std::vector<ReadFile> read_;  // by file, moved out when taken
  std::mutex mutex_;
  std::condition_variable changed_;
  // The files read so far; set under the lock, and looked at without it too.
  std::atomic<std::size_t> readCount_{0};
  std::size_t taken_ = 0;       // the files taken so far
  std::size_t bytesAhead_ = 0;  // the bytes read and not taken
  bool stopping_ = false;
  bool readerWaits_ = false;  // for room
  bool takerWaits_ = false;   // for a file
  std::thread reader_;
};

}  // namespace quilvex
