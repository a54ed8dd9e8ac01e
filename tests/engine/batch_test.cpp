#include "engine/batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/creature_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using testing::CreatureLines;
using testing::CreatureWith;
using testing::Join;
using testing::ReadBytes;
using testing::TempDir;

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
    events.push_back(path.filename().string() + " " + std::to_string(result.code));
  };
  const BatchSummary summary = RunBatch(files, callbacks);
  EXPECT_EQ(summary.processed, 2);
  EXPECT_EQ(summary.refused, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"ask", "a.json 0", "ask", "b.json -1", "ask",
                                              "c.json 0"}));
  EXPECT_EQ(RefusedMessage(files[1]), "Error working with " + files[1].string());
}

TEST(Batch, ARaisedErrorStopsTheBatchAndLeavesLaterFilesUntouched) {
  TempDir dir;
  const std::string good = Join(CreatureLines());
  const std::vector<fs::path> files = {
      dir.Write("a.json", good),
      dir.Write("b.json", testing::WrongLayoutCreature()),
      dir.Write("c.json", good),
  };
  int done = 0;
  BatchCallbacks callbacks;
  callbacks.fileDone = [&](const fs::path&, const RunResult&) { ++done; };
  EXPECT_THROW(RunBatch(files, callbacks), RangeError);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(fs::exists(dir.path() / "a.json_back"));
  EXPECT_TRUE(fs::exists(dir.path() / "b.json_back"));
  EXPECT_FALSE(fs::exists(dir.path() / "c.json_back"));
  EXPECT_EQ(ReadBytes(files[2]), good);
}

TEST(Batch, AFileNamedAgainIsPassedOverAndKeepsTheBackupOfItsFirstRun) {
  struct Case {
    const char* what;
    bool refused;  // the file's first run refuses it
  };
  const Case cases[] = {{"a processed file", false}, {"a refused file", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    const std::string original =
        c.refused ? Join(CreatureWith("\"attack\"", "")) : Join(CreatureLines());
    const fs::path a = dir.Write("a.json", original);
    const fs::path b = dir.Write("b.json", Join(CreatureLines()));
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
      events.push_back(path.string() + " " + std::to_string(result.code));
    };
    callbacks.passedOver = [&](const fs::path& path, const fs::path& first) {
      events.push_back(PassedOverMessage(path, first));
    };
    const BatchSummary summary = RunBatch(files, callbacks);
    const std::string code = c.refused ? " -1" : " 0";
    const auto over = [&](const fs::path& path) {
      return path.string() + ": passed over: it is the same file as " + a.string() +
             ", which this batch has processed already";
    };
    EXPECT_EQ(events, (std::vector<std::string>{a.string() + code, over(files[1]), over(files[2]),
                                                over(files[3]), over(files[4]), over(files[5]),
                                                b.string() + " 0"}));
    EXPECT_EQ(summary.processed, c.refused ? 1 : 2);
    EXPECT_EQ(summary.refused, c.refused ? 1 : 0);
    EXPECT_EQ(ReadBytes(dir.path() / "a.json_back"), original);
    EXPECT_FALSE(fs::exists(dir.path() / "link.json_back"));
    EXPECT_FALSE(fs::exists(dir.path() / "hard.json_back"));
    EXPECT_EQ(ReadBytes(dir.path() / "hard.json"), original);
  }
}

}  // namespace
}  // namespace quilvex
