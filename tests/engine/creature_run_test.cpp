#include "engine/creature_run.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/creature_fixture.h"
#include "text/creature_text.h"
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

// Whether result differs from original only on lines holding one of the value keys.
bool OnlyValueLinesDiffer(const std::string& original, const std::string& result) {
  const CreatureText a = ParseCreatureText(original);
  const CreatureText b = ParseCreatureText(result);
  if (LineCount(a) != LineCount(b)) return false;
  for (std::size_t i = 0; i < LineCount(a); ++i) {
    if (LineBreak(a, i) != LineBreak(b, i)) return false;
    if (LineAt(a, i) == LineAt(b, i)) continue;
    const std::string line(LineAt(a, i));
    if (line.find("\"fightValue\"") == std::string::npos &&
        line.find("\"aiValue\"") == std::string::npos) {
      return false;
    }
  }
  return true;
}

TEST(CreatureRun, BackupIsByteIdenticalWhateverTheLineBreaks) {
  struct Case { const char* name; std::string bytes; };
  const Case cases[] = {
      {"LF", Join(CreatureLines(), "\n")},
      {"CRLF", Join(CreatureLines(), "\r\n")},
      {"lone CR", Join(CreatureLines(), "\r")},
      {"no final break", Join(CreatureLines(), "\n", false)},
      {"byte order mark", "\xEF\xBB\xBF" + Join(CreatureLines(), "\r\n")},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir.Write("x.json", c.bytes);
    EXPECT_EQ(RunCreatureFile(file, false).code, 0) << c.name;
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), c.bytes) << c.name;
    EXPECT_TRUE(OnlyValueLinesDiffer(c.bytes, ReadBytes(file))) << c.name;
  }
}

TEST(CreatureRun, RefusesAFileThatLacksARequiredFigure) {
  struct Case { std::string key, replacement, reasonNames; };
  const Case cases[] = {
      {"\"attack\"", "\t\"name\" : \"x\",", "\"attack\""},
      {"\"attack\"", "\t\"attack\" : -1,", "\"attack\""},
      {"\"level\"", "\t\"levels\" : 1,", "\"level\""},
      {"\"hitPoints\"", "", "\"hitPoints\""},
      {"\"defense\"", "// \"defense\" : 5,", "\"defense\""},
      {"\"min\"", "", "\"damage\""},   // "max" without "min": both count as missing
      {"\"max\"", "", "\"damage\""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string bytes = Join(CreatureWith(c.key, c.replacement));
    const fs::path file = dir.Write("x.json", bytes);
    const RunResult result = RunCreatureFile(file, false);
    EXPECT_EQ(result.code, -1) << c.replacement;
    EXPECT_NE(result.reason.find(c.reasonNames), std::string::npos) << result.reason;
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), bytes);
  }
}

TEST(CreatureRun, NamesTheFirstMissingFigureInTestOrder) {
  TempDir dir;
  std::vector<std::string> lines = CreatureWith("\"attack\"", "");
  lines = [&] {
    for (std::string& line : lines)
      if (line.find("\"defense\"") != std::string::npos) line.clear();
    return lines;
  }();
  const fs::path file = dir.Write("x.json", Join(lines));
  EXPECT_NE(RunCreatureFile(file, false).reason.find("\"defense\""), std::string::npos);
}

TEST(CreatureRun, SpeedIsOptionalAndOddLevelsPassTheTest) {
  const std::vector<std::string> variants[] = {
      CreatureWith("\"speed\"", ""),
      CreatureWith("\"level\"", "\t\"level\" : 0,"),
      CreatureWith("\"level\"", "\t\"level\" : 8,"),
  };
  for (const auto& lines : variants) {
    TempDir dir;
    EXPECT_EQ(ProcessCreatureFile(dir.Write("x.json", Join(lines)), false), 0);
  }
}

TEST(CreatureRun, RefusesAFileWithSeveralCreatures) {
  TempDir dir;
  std::vector<std::string> lines = CreatureLines();
  std::vector<std::string> second = CreatureLines();
  lines.insert(lines.end(), second.begin(), second.end());
  const std::string bytes = Join(lines);
  const fs::path file = dir.Write("x.json", bytes);
  const RunResult result = RunCreatureFile(file, false);
  EXPECT_EQ(result.code, -1);
  EXPECT_NE(result.reason.find("more than one creature"), std::string::npos) << result.reason;
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_TRUE(fs::exists(dir.path() / "x.json_back"));
}

TEST(CreatureRun, AValueOnTheNextLineRaisesWithThePathAndLine) {
  TempDir dir;
  std::vector<std::string> lines = CreatureWith("\"attack\"", "\t\"attack\" :");
  lines.insert(lines.begin() + 4, "\t4,");
  const std::string bytes = Join(lines);
  const fs::path file = dir.Write("x.json", bytes);
  try {
    RunCreatureFile(file, false);
    FAIL() << "no error";
  } catch (const RangeError& error) {
    const std::string message = error.what();
    EXPECT_EQ(error.path(), file);
    EXPECT_EQ(message.rfind(file.string() + ", line 4: ", 0), 0u) << message;
    EXPECT_NE(message.find("same line"), std::string::npos) << message;
  }
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), bytes);
}

TEST(CreatureRun, ReadsLevelFirstAndSpeedRaisesToo) {
  TempDir dir;
  std::vector<std::string> lines = CreatureWith("\"level\"", "\t\"level\" : \"one\",");
  lines = [&] {
    for (std::string& line : lines)
      if (line.find("\"hitPoints\"") != std::string::npos) line = "\t\"hitPoints\" : 1.5,";
    return lines;
  }();
  try {
    RunCreatureFile(dir.Write("a.json", Join(lines)), false);
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.place().key, "\"level\"");
  }
  EXPECT_THROW(RunCreatureFile(dir.Write("b.json", Join(CreatureWith("\"speed\"", "\"speed\" : fast,"))),
                               false),
               ConversionError);
}

TEST(CreatureRun, APathThatIsNoCreatureFileRaisesAndGetsNoBackup) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder.json");
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.json").c_str(), 0644), 0);
  struct Case {
    fs::path path;
    const char* message;
  };
  const Case cases[] = {
      {dir.path() / "gone.json", "does not exist"},
      {dir.path() / "folder.json", "this is a folder"},
      // a pipe would keep the batch waiting for ever; a device never ends
      {dir.path() / "pipe.json", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      // far larger than any creature file (sparse, so it takes no disk space)
      {dir.path() / "huge.json", "larger than 32 MB"},
  };
  fs::resize_file(dir.Write("huge.json", "{"), 33u << 20);
  for (const Case& c : cases) {
    try {
      RunCreatureFile(c.path, false);
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const FileError& error) {
      EXPECT_EQ(error.path(), c.path);
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    EXPECT_FALSE(fs::exists(BackupPath(c.path))) << c.path;
  }
}

TEST(CreatureRun, ABackupThatCannotBeWrittenLeavesTheFileUntouched) {
  TempDir dir;
  const std::string bytes = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", bytes);
  fs::create_directory(dir.path() / "x.json_back");  // a folder stands in its place
  EXPECT_THROW(RunCreatureFile(file, false), FileError);
  EXPECT_EQ(ReadBytes(file), bytes);
}

TEST(CreatureRun, AnEmptyFileIsRefused) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", "");
  const RunResult result = RunCreatureFile(file, false);
  EXPECT_EQ(result.code, -1);
  EXPECT_NE(result.reason.find("\"damage\""), std::string::npos) << result.reason;
  EXPECT_EQ(ReadBytes(file), "");
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), "");
}

TEST(CreatureRun, ASecondRunBacksUpWhatTheFirstSaved) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", Join(CreatureLines(), "\r\n"));
  ASSERT_EQ(ProcessCreatureFile(file, false), 0);
  const std::string afterFirst = ReadBytes(file);
  ASSERT_EQ(ProcessCreatureFile(file, false), 0);
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), afterFirst);
}

}  // namespace
}  // namespace quilvex
