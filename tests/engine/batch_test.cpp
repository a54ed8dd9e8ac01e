/*
 * Drives RunBatch over small creature files in a temporary directory and checks what it tells
 * through its callbacks, what it counts and what it leaves on disk. The callbacks append strings
 * to one event list, so a single comparison covers order, names and outcomes. A refusal is an
 * ordinary result and the batch goes on, while a raised error leaves RunBatch as an exception and
 * ends it. Files ending in _back show which inputs a writing run reached; dry runs must leave
 * none.
 */
#include "engine/batch.h"

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/read_ahead.h"
#include "tests/support/creature_fixture.h"
#include "tests/support/messages.h"
#include "tests/support/temp_dir.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::Entries;
using test::CreatureWith;
using test::Join;
using test::ReadBytes;
using test::TempDir;

// The balance question comes before each file's run, even for b.json, which is then refused for
// want of an attack figure. Because both callbacks write to the same list, the comparison fails if
// the questions were all asked up front.
TEST(Batch, ReportsEachFileInOrderAndGoesOnAfterARefusal) {
  TempDir dir;
  const std::vector<fs::path> files = {
      dir.Write("a.json", Join(CreatureLines())),
      dir.Write("b.json", Join(CreatureWith("\"attack\"", ""))),
      dir.Write("c.json", Join(CreatureLines())),
  };
  std::vector<std::string> events;
  BatchCallbacks callbacks;
  callbacks.balance = [&] {
    events.push_back("ask");
    return false;
  };
  callbacks.fileDone = [&](const fs::path& path, const RunResult& result) {
    events.push_back(path.filename().string() + " " + (result.refusal ? "refused" : "processed"));
  };
  const BatchSummary summary = RunBatch(files, BatchOptions{}, callbacks);
  EXPECT_EQ(summary.processed, 2);
  EXPECT_EQ(summary.refused, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"ask", "a.json processed", "ask", "b.json refused",
                                              "ask", "c.json processed"}));
}

// A line feed turns into the four characters \x0A and a tab into \x09, so the message stays on one
// line. Spaces and printable characters pass through unchanged.
TEST(Batch, TheRefusalNamesAPathWithItsControlBytesEscaped) {
  EXPECT_EQ(RefusedMessage("/mods/line\nbreak\tand tab.json"),
            "Error working with /mods/line\\x0Abreak\\x09and tab.json");
  EXPECT_EQ(RefusedMessage("/mods/plain.json"), "Error working with /mods/plain.json");
}

TEST(Batch, ARaisedErrorStopsTheBatchAndLeavesLaterFilesUntouched) {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const std::vector<fs::path> files = {
      dir.Write("a.json", good),
      dir.Write("b.json", test::WrongLayoutCreature()),
      dir.Write("c.json", good),
  };
  int done = 0;
  BatchCallbacks callbacks;
  // The balance callback stays unset in this test, so RunBatch has to manage without it.
  callbacks.fileDone = [&](const fs::path&, const RunResult&) { ++done; };
  EXPECT_THROW_MESSAGE(RunBatch(files, BatchOptions{}, callbacks), RangeError,
                       files[1].string() +
                           ", line 4: no value follows the colon of \"attack\"; the value must "
                           "stand on the same line as its key, for example \"attack\" : 3\n"
                           "The line reads: \"attack\":");
  // Just a.json reached fileDone: a file whose run raises is told by the exception, not by the
  // callback.
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(fs::exists(dir.path() / "a.json_back"));
  // The backup of b.json exists although its run raised, so it is made before the step that
  // raises.
  EXPECT_TRUE(fs::exists(dir.path() / "b.json_back"));
  EXPECT_FALSE(fs::exists(dir.path() / "c.json_back"));
  EXPECT_EQ(ReadBytes(files[2]), good);
}

// Six entries lead to one file: a.json twice, two longer spellings of its path, a symbolic link
// and a hard link. Comparing path strings would catch just the plain repeat, so the batch has to
// compare the files themselves. Running the file again could replace the backup with text that the
// first run had already rewritten, and the original would be lost.
TEST(Batch, AFileNamedAgainIsPassedOverAndKeepsTheBackupOfItsFirstRun) {
  struct Case {
    const char* what;
    bool refused;  // the file's first run refuses it
  };
  const Case cases[] = {{"a processed file", false}, {"a refused file", true}};
  // Both ways of saving are tried with both outcomes, four combinations in all, since the backup
  // must survive in each.
  for (const bool grouped : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (grouped ? ", saved as a group" : ""));
      TempDir dir;
      // The directory has to exist, or the system could not resolve sub/../a.json to the file.
      fs::create_directory(dir.path() / "sub");
      const std::string original =
          c.refused ? Join(CreatureWith("\"attack\"", "")) : Join(CreatureLines());
      const fs::path a = dir.Write("a.json", original);
      const fs::path b = dir.Write("b.json", Join(CreatureLines()));
      // The target of the symbolic link is relative to the directory that holds the link, so the
      // bare name is enough.
      fs::create_symlink("a.json", dir.path() / "link.json");
      fs::create_hard_link(a, dir.path() / "hard.json");
      const std::vector<fs::path> files = {
          a,
          a,
          dir.path() / "." / "a.json",
          dir.path() / "sub" / ".." / "a.json",
          dir.path() / "link.json",
          dir.path() / "hard.json",
          b,
      };
      std::vector<std::string> events;
      BatchCallbacks callbacks;
      callbacks.fileDone = [&](const fs::path& path, const RunResult& result) {
        events.push_back(path.string() + (result.refusal ? " refused" : " processed"));
      };
      callbacks.passedOver = [&](const fs::path& path, const fs::path& first) {
        events.push_back(PassedOverMessage(path, first));
      };
      BatchOptions options;
      options.saveInGroups = grouped;
      const BatchSummary summary = RunBatch(files, options, callbacks);
      const std::string code = c.refused ? " refused" : " processed";
      // The wording is written out here, so this test also pins the text of PassedOverMessage. It
      // says "processed already" even when the first run refused the file.
      const auto over = [&](const fs::path& path) {
        return path.string() + ": passed over: it is the same file as " + a.string() +
               ", which this batch has processed already";
      };
      EXPECT_EQ(events, (std::vector<std::string>{a.string() + code, over(files[1]), over(files[2]),
                                                  over(files[3]), over(files[4]), over(files[5]),
                                                  b.string() + " processed"}));
      // Names passed over enter neither count: seven entries add up to 2, either two processed
      // files or one processed and one refused.
      EXPECT_EQ(summary.processed, c.refused ? 1 : 2);
      EXPECT_EQ(summary.refused, c.refused ? 1 : 0);
      EXPECT_EQ(ReadBytes(dir.path() / "a.json_back"), original);
      // A backup beside either link would mean that the file had been run a second time under that
      // name.
      EXPECT_FALSE(fs::exists(dir.path() / "link.json_back"));
      EXPECT_FALSE(fs::exists(dir.path() / "hard.json_back"));
      // In the processed case a.json has new text while hard.json keeps the old bytes, so the save
      // puts a new file in place instead of writing into the shared one. From then on the two
      // names are different files, and hard.json can be recognised only by what was noted before
      // the save.
      EXPECT_EQ(ReadBytes(dir.path() / "hard.json"), original);
    }
  }
}

// A dry run tells the file by what its read found, and passes over the same
// names as a run that writes.
TEST(Batch, ADryRunPassesOverAFileNamedAgainAndWritesNothing) {
  TempDir dir;
  fs::create_directory(dir.path() / "sub");
  const std::string original = Join(CreatureLines());
  const fs::path a = dir.Write("a.json", original);
  const fs::path b = dir.Write("b.json", original);
  fs::create_symlink("a.json", dir.path() / "link.json");
  fs::create_hard_link(a, dir.path() / "hard.json");
  const std::vector<fs::path> files = {a, dir.path() / "sub" / ".." / "a.json",
                                       dir.path() / "link.json", dir.path() / "hard.json", b};
  std::vector<std::string> events;
  BatchCallbacks callbacks;
  callbacks.fileDone = [&](const fs::path& path, const RunResult& result) {
    events.push_back(path.string() + (result.refusal ? " refused" : " processed"));
  };
  callbacks.passedOver = [&](const fs::path& path, const fs::path& first) {
    events.push_back(PassedOverMessage(path, first));
  };
  // The false turns writing off; the other options keep their defaults.
  const BatchSummary summary = RunBatch(files, BatchOptions{false}, callbacks);
  const auto over = [&](const fs::path& path) { return PassedOverMessage(path, a); };
  EXPECT_EQ(events, (std::vector<std::string>{a.string() + " processed", over(files[1]),
                                              over(files[2]), over(files[3]),
                                              b.string() + " processed"}));
  EXPECT_EQ(summary.processed, 2);
  // The listing holds exactly what the test created, so a backup or a leftover temporary file
  // would fail it.
  EXPECT_EQ(Entries(dir.path()),
            (std::set<std::string>{"a.json", "b.json", "hard.json", "link.json", "sub"}));
  EXPECT_EQ(ReadBytes(a), original);
}

// An entry can bring a refusal or an exception that was found before the batch started. Neither
// may jump the queue: a.json is still run and saved first, then the refusal is told, then the
// exception is thrown, and c.json is never reached.
TEST(Batch, AnEntryRefusedOrFailedBeforehandIsToldAtItsTurn) {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const fs::path a = dir.Write("a.json", good);
  const fs::path c = dir.Write("c.json", good);
  const std::vector<BatchEntry> entries = {
      BatchEntry{a},
      BatchEntry{dir.path() / "b.json", Refusal{"b.json is not there"}},
      BatchEntry{dir.path() / "mod.json", std::nullopt,
                 std::make_exception_ptr(std::runtime_error("mod.json is no JSON"))},
      BatchEntry{c},
  };
  std::vector<std::string> events;
  BatchCallbacks callbacks;
  callbacks.balance = [&] {
    events.push_back("ask");
    return false;
  };
  callbacks.fileDone = [&](const fs::path& path, const RunResult& result) {
    events.push_back(path.filename().string() + " " + test::ReasonOf(result));
  };
  EXPECT_THROW_MESSAGE(RunBatch(entries, BatchOptions{}, callbacks), std::runtime_error,
                       "mod.json is no JSON");
  // There is no "ask" before b.json, because an entry that arrives refused has no run to balance.
  EXPECT_EQ(events, (std::vector<std::string>{"ask", "a.json " + std::string(test::kNotRefused),
                                              "b.json b.json is not there"}));
  EXPECT_TRUE(fs::exists(dir.path() / "a.json_back"));
  EXPECT_FALSE(fs::exists(dir.path() / "c.json_back"));
  EXPECT_EQ(ReadBytes(c), good);

  // Without the error, the refusal counts as a refused file's.
  const BatchSummary summary =
      RunBatch(std::vector<BatchEntry>{entries[1], entries[3]}, BatchOptions{false}, callbacks);
  EXPECT_EQ(summary.processed, 1);
  EXPECT_EQ(summary.refused, 1);
}

TEST(Batch, ADryRunReadAheadTellsEveryFileAsAtItsTurn) {
  // More files than the reading runs ahead, of every kind a read or a run tells
  // apart, and second names of files already run; then a file whose run raises,
  // and files after it that are never told.
  if (!ReadingAheadPays(2)) GTEST_SKIP() << "one processor: a dry run reads each file at its turn";
  TempDir dir;
  const std::string good = Join(CreatureLines());
  std::vector<fs::path> files;
  // Every seventh entry, from i = 6 on, repeats an earlier one: i = 6 takes files[3], and i = 13
  // takes files[6], which is f3.json again. Since i / 2 is below i, the entry taken is already in
  // the list.
  for (int i = 0; i < 90; ++i) {
    const std::string name = "f" + std::to_string(i) + ".json";
    // The length 8 is needed because the bytes begin with a NUL; without it the string would end
    // there and be a second empty file.
    const std::string kinds[] = {good, "", std::string("\0\1binary", 8),
                                 "{ \"a:b\" : { \"speed\" : 4 } }\n",
                                 Join(CreatureWith("\"attack\"", ""))};
    files.push_back(i % 7 == 6 ? files[static_cast<std::size_t>(i) / 2]
                               : dir.Write(name, kinds[static_cast<std::size_t>(i) % 5]));
  }
  files.push_back(dir.Write("raises.json", test::WrongLayoutCreature()));
  files.push_back(dir.Write("after.json", good));

  // Runs the same list with or without reading ahead and returns all that was told. Both runs are
  // dry, so the second finds the files just as the first did.
  const auto events = [&](bool readAhead) {
    std::vector<std::string> told;
    BatchCallbacks callbacks;
    callbacks.fileDone = [&](const fs::path& path, const RunResult& result) {
      told.push_back(path.filename().string() + " " + test::ReasonOf(result) +
                     (result.changes.textChanged ? " changed" : ""));
    };
    callbacks.passedOver = [&](const fs::path& path, const fs::path& first) {
      told.push_back(PassedOverMessage(path, first));
    };
    // The error text joins the list as its last element, so the comparison also covers where the
    // batch stopped and with what message.
    try {
      RunBatch(files, BatchOptions{false, readAhead}, callbacks);
      told.push_back("finished");
    } catch (const std::exception& error) {
      told.push_back(error.what());
    }
    return told;
  };
  const std::vector<std::string> ahead = events(true);
  EXPECT_EQ(ahead, events(false));
  // There is one event for each of the 90 entries, then the error of raises.json. The size is
  // asserted first because the checks below index into the list.
  ASSERT_EQ(ahead.size(), 91u);
  EXPECT_EQ(ahead[0], "f0.json (not refused) changed");
  EXPECT_EQ(ahead[1], "f1.json the file is empty");
  EXPECT_EQ(ahead[6], PassedOverMessage(files[6], files[3]));
  // Index 90 is raises.json, the first entry after the loop, and the error text starts with its
  // path.
  EXPECT_EQ(ahead.back().substr(0, files[90].string().size()), files[90].string());
  for (const fs::path& file : files) EXPECT_FALSE(fs::exists(file.string() + "_back")) << file;
}

}  // namespace
}  // namespace quilvex
