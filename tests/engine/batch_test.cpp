#include "engine/batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/creature_fixture.h"
#include "tests/support/messages.h"
#include "tests/support/temp_dir.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::CreatureWith;
using test::Join;
using test::ReadBytes;
using test::TempDir;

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
  EXPECT_EQ(RefusedMessage(files[1]), "Error working with " + files[1].string());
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
  callbacks.fileDone = [&](const fs::path&, const RunResult&) { ++done; };
  EXPECT_THROW_MESSAGE(RunBatch(files, BatchOptions{}, callbacks), RangeError,
                       files[1].string() +
                           ", line 4: no value follows the colon of \"attack\"; the value must "
                           "stand on the same line as its key, for example \"attack\" : 3\n"
                           "The line reads: \t\"attack\":");
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(fs::exists(dir.path() / "a.json_back"));
  EXPECT_TRUE(fs::exists(dir.path() / "b.json_back"));
  EXPECT_FALSE(fs::exists(dir.path() / "c.json_back"));
  EXPECT_EQ(ReadBytes(files[2]), good);
}

}  // namespace
}  // namespace quilvex
