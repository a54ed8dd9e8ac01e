// The saves of a batch that writes, made durable as a group: each file's
// result is written to its temporary file at its turn, and once a group is
// gathered (bounded in bytes and in files) all its temporaries are flushed at
// once, from several threads, so that the disk's waits overlap; then each
// result takes its file's place in the files' order, with every check and its
// backup as a single save has them, and each folder is flushed once.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "engine/file_run.h"

namespace quilvex {

// One name of a batch, held in the group until the files before it are saved,
// then told at its turn.
struct GroupMember {
  std::size_t entry = 0;  // its index in the batch
  StagedRun run;          // its result, or the run whose result waits
  std::optional<std::size_t> passedOverFor{};  // not run: the entry that ran its file
};

struct GroupSync;  // the flushes under way

struct SaveGroup {
  SaveGroup();
  SaveGroup(const SaveGroup&) = delete;
  SaveGroup& operator=(const SaveGroup&) = delete;
  // A group given up (the batch ended by an error) leaves its files as they
  // were, once its flushes are over.
  ~SaveGroup();

  std::vector<GroupMember> members;
  std::size_t bytes = 0;    // of the texts read that wait
  std::size_t waiting = 0;  // members whose result waits
  std::unique_ptr<GroupSync> sync;  // once started; no member is added then
  std::size_t mostFiles;  // members that wait, as many as may be held open
};

void swap(SaveGroup& a, SaveGroup& b) noexcept;

void Add(SaveGroup& group, GroupMember member);

// Whether the group holds as much as it may: a batch of 10,000 files never
// holds all their texts, nor an open file for each.
bool Full(const SaveGroup& group);

// What putting a group in place came to: the members saved, from the first,
// and the error that stopped it at the next one, if any.
struct GroupSaved {
  std::size_t saved = 0;
  std::exception_ptr error;
};

// Starts flushing the waiting results of group, from several threads, while
// the batch goes on with the next files.
void StartSync(SaveGroup& group);

// Flushes the waiting results of group together (or waits for the flushes
// StartSync began) and puts them in place in order, flushing each folder once
// its files are in place. A save that fails stops there: the members before it
// are saved, it and those after it are left as they were. A folder that cannot
// be flushed stops the group at its first file: its files are in place, but
// their names may not last, and no file after them is touched.
GroupSaved PutInPlace(SaveGroup& group);

// Makes the group empty again, giving up what still waits in it.
void Clear(SaveGroup& group);

}  // namespace quilvex
