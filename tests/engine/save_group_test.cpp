// The batch that saves as a group, through the file-call seam: files told in
// their order and only once saved; a stop at one file saves the files before
// it and leaves those after it as they were, whatever stopped it.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/batch.h"
#include "engine/file_run.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::CreatureWith;
using test::Entries;
using test::Fault;
using test::FaultyCall;
using test::Join;
using test::ReadBytes;
using test::ScopedFault;
using test::TempDir;

BatchOptions Grouped() {
  BatchOptions options;
  options.saveInGroups = true;
  return options;
}

// The text a run gives bytes, from a file of its own.
std::string NewText(const std::string& bytes) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", bytes);
  RunCreatureFile(file, RunOptions{});
  return ReadBytes(file);
}

TEST(SaveGroup, FilesAreToldInTheirOrderAndEachOnlyOnceItIsSaved) {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const std::string refused = Join(CreatureWith("\"attack\"", ""));
  const std::vector<BatchEntry> entries = {
      {dir.Write("a.json", good)},
      {dir.Write("b.json", refused)},
      {dir.path() / "gone.json", Refusal{"named by the mod, but missing"}},
      {dir.Write("c.json", good)},
      {dir.path() / "a.json"},
  };
  const std::string saved = NewText(good);
  std::vector<std::string> events;
  BatchCallbacks callbacks;
  callbacks.balance = [&] {
    events.push_back("ask");
    return false;
  };
  callbacks.fileDone = [&](const fs::path& path, const RunResult& result) {
    const std::string name = path.filename().string();
    // What is told is on the disk already: the result, the original as its backup.
    const bool done = !result.refusal && ReadBytes(path) == saved &&
                      ReadBytes(path.string() + "_back") == good;
    events.push_back(name + (result.refusal ? " refused" : done ? " saved" : " NOT saved"));
  };
  callbacks.passedOver = [&](const fs::path& path, const fs::path&) {
    events.push_back(path.filename().string() + " passed over");
  };
  const BatchSummary summary = RunBatch(entries, Grouped(), callbacks);
  // The refused file's backup is a copy, written at once: the file before it is
  // saved first.
  EXPECT_EQ(events, (std::vector<std::string>{"ask", "ask", "a.json saved", "ask", "b.json refused",
                                              "gone.json refused", "c.json saved",
                                              "a.json passed over"}));
  EXPECT_EQ(summary.processed, 2);
  EXPECT_EQ(summary.refused, 2);
  EXPECT_EQ(ReadBytes(dir.path() / "b.json_back"), refused);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"a.json", "a.json_back", "b.json",
                                                        "b.json_back", "c.json", "c.json_back"}));
}

TEST(SaveGroup, AStopAtOneFileSavesTheFilesBeforeItAndTouchesNoneAfterIt) {
  constexpr int kFiles = 5;
  constexpr int kStop = 2;  // from 0
  // Each file's save makes two: its backup's hold on the original, then its result.
  constexpr int kResultOfStop = 2 * kStop + 2;
  const std::string good = Join(CreatureLines());
  const std::string saved = NewText(good);
  const auto OnTheStoppingFile = [](FaultyCall call, int error) {
    Fault fault{call, error};
    fault.name = "x" + std::to_string(kStop) + ".json";
    return fault;
  };
  struct Case {
    const char* what;
    Fault fault;
    bool wrongLayout;     // the stopping file's value cannot be read
    bool missing;         // the stopping file is not there
    std::string message;  // after the stopping file's path
  };
  const std::string could = ": could ";
  const Case cases[] = {
      {"it is not there", {FaultyCall::kNone, 0}, false, true,
       ": the file does not exist (was it moved or deleted after it was selected?)"},
      {"its value cannot be read", {FaultyCall::kNone, 0}, true,
       false, ", line 4: no value follows the colon of \"attack\"; the value must stand on the same line "
       "as its key, for example \"attack\" : 3\nThe line reads: \"attack\":"},
      {"its temporary file cannot be flushed", {FaultyCall::kFsync, EIO, kResultOfStop}, false, false,
       could + "not be written: " + std::strerror(EIO) + "; the file was left as it was"},
      {"its result cannot take its place", OnTheStoppingFile(FaultyCall::kExchange, EXDEV), false, false,
       could + "not be replaced (" + std::strerror(EXDEV) +
           "); the file was left as it was"},
      {"it was changed by another program before its swap",
       OnTheStoppingFile(FaultyCall::kIdentifyName, ENOENT), false, false,
       ": the file was changed by another program while it was being processed, so it was not "
       "replaced; run again to process its new text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<fs::path> files;
    for (int i = 0; i < kFiles; ++i) {
      const bool stops = i == kStop && c.wrongLayout;
      files.push_back(dir.Write("x" + std::to_string(i) + ".json",
                                stops ? test::WrongLayoutCreature() : good));
    }
    if (c.missing) fs::remove(files[kStop]);
    const std::string before = c.missing ? "" : ReadBytes(files[kStop]);
    std::vector<std::string> told;
    BatchCallbacks callbacks;
    callbacks.fileDone = [&](const fs::path& path, const RunResult&) {
      told.push_back(path.filename().string());
    };
    std::string message;
    {
      ScopedFault fault(c.fault);
      try {
        RunBatch(files, Grouped(), callbacks);
        ADD_FAILURE() << "the batch was not stopped";
      } catch (const TextError& error) {
        message = error.what();
      }
    }
    EXPECT_EQ(message, files[kStop].string() + c.message);
    EXPECT_EQ(told, (std::vector<std::string>{"x0.json", "x1.json"}));
    std::set<std::string> expected;
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = files[i].filename().string();
      expected.insert(name);
      if (i < kStop) {
        EXPECT_EQ(ReadBytes(files[i]), saved) << name;
        EXPECT_EQ(ReadBytes(files[i].string() + "_back"), good) << name;
        expected.insert(name + "_back");
      } else if (i == kStop && c.missing) {
        expected.erase(name);
      } else if (i == kStop) {
        // Left as it was, its backup written as for any file that loads.
        EXPECT_EQ(ReadBytes(files[i]), before);
        EXPECT_EQ(ReadBytes(files[i].string() + "_back"), before);
        expected.insert(name + "_back");
      } else {
        EXPECT_EQ(ReadBytes(files[i]), good) << name;
      }
    }
    // Nothing else: no backup after the stop, no temporary or held name.
    EXPECT_EQ(Entries(dir.path()), expected);
  }
}

TEST(SaveGroup, AFolderThatCannotBeFlushedStopsTheBatchBeforeTheNextFolder) {
  const std::string good = Join(CreatureLines());
  TempDir dir;
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  const std::vector<fs::path> files = {dir.Write("a/x0.json", good), dir.Write("a/x1.json", good),
                                       dir.Write("b/x2.json", good)};
  std::vector<std::string> told;
  BatchCallbacks callbacks;
  callbacks.fileDone = [&](const fs::path& path, const RunResult&) {
    told.push_back(path.filename().string());
  };
  std::string message;
  {
    // The saves of the three files' backups and results are all begun before
    // any is put in place: the folders' flushes come in the last one's.
    ScopedFault fault({FaultyCall::kFolderFsync, EIO, 2 * static_cast<int>(files.size())});
    try {
      RunBatch(files, Grouped(), callbacks);
      ADD_FAILURE() << "the batch was not stopped";
    } catch (const TextError& error) {
      message = error.what();
    }
  }
  EXPECT_EQ(message, files[0].string() + ": was saved, but its folder " +
                         (dir.path() / "a").string() + " could not be flushed to the disk (" +
                         std::strerror(EIO) + "), so the save may not survive a power loss");
  EXPECT_TRUE(told.empty());
  // The file of the next folder is not touched: no backup, no name of ours.
  EXPECT_EQ(ReadBytes(files[2]), good);
  EXPECT_EQ(Entries(dir.path() / "b"), (std::set<std::string>{"x2.json"}));
}

TEST(SaveGroup, AGroupHoldsNoMoreFilesOpenThanTheProcessMay) {
  // Each test runs in a process of its own: the lowered limit stays in it.
  const rlimit low{128, 128};
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const std::string good = Join(CreatureLines());
  const std::string saved = NewText(good);
  TempDir dir;
  std::vector<fs::path> files;
  for (int i = 0; i < 100; ++i) files.push_back(dir.Write("x" + std::to_string(i) + ".json", good));
  const BatchSummary summary = RunBatch(files, Grouped(), BatchCallbacks{});
  EXPECT_EQ(summary.processed, 100);
  for (const fs::path& file : files) EXPECT_EQ(ReadBytes(file), saved) << file;
}

}  // namespace
}  // namespace quilvex
