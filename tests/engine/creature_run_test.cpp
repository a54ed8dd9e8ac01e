/*
 * Runs creature files through ProcessCreatureFile and RunCreatureFile in temporary directories and
 * checks what is on disk afterwards: the file itself and its "_back" copy. A refusal comes back as
 * a RunResult whose reason ReasonOf reads, while an unreadable value or an unusable path is raised
 * as an exception. Together the tests fix the order of a run: the path and empty-file checks come
 * before the backup, the backup before the figures are judged, and the new values are saved last.
 */
#include "engine/file_run.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/creature_fixture.h"
#include "text/creature_text.h"
#include "tests/support/messages.h"
#include "tests/support/temp_dir.h"
#include "text/text_errors.h"
#include "tests/support/process_file.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::CreatureWith;
using test::Join;
using test::ReadBytes;
using test::ReasonOf;
using test::TempDir;

// Whether result differs from original only on lines holding one of the value keys.
bool OnlyValueLinesDiffer(const std::string& original, const std::string& result) {
  // Both texts go through the same parser, so their lines can be compared by index; the count
  // check keeps that index valid in both.
  const CreatureText a = ParseCreatureText(original);
  const CreatureText b = ParseCreatureText(result);
  if (LineCount(a) != LineCount(b)) return false;
  for (std::size_t i = 0; i < LineCount(a); ++i) {
    // The break is compared before the text, so a run that turned "\r\n" into "\n" fails here even
    // where the line's text is unchanged.
    if (LineBreak(a, i) != LineBreak(b, i)) return false;
    if (LineAt(a, i) == LineAt(b, i)) continue;
    const std::string line(LineAt(a, i));
    // The key is looked for in the original line, so a line that has a value key only in the
    // result still counts as a wrong change.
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
    // A new directory for each case keeps a backup from an earlier case from standing in for one
    // that was not written.
    TempDir dir;
    const fs::path file = dir.Write("x.json", c.bytes);
    EXPECT_EQ(ProcessCreatureFile(file, false), 0) << c.name;
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), c.bytes) << c.name;
    EXPECT_TRUE(OnlyValueLinesDiffer(c.bytes, ReadBytes(file))) << c.name;
  }
}

TEST(CreatureRun, RefusesAFileThatLacksARequiredFigure) {
  struct Case {
    std::string key, replacement, reason;
  };
  // Each case swaps the fixture line holding the key for the replacement. "levels" shows that the
  // whole quoted key must match, -1 counts as a missing figure, and a key behind "//" is not read.
  const Case cases[] = {
      {"\"attack\"", "\t\"name\" : \"x\",",
       "no \"attack\" figure was found (or it is -1). It must stand on one line with its value, "
       "for example \"attack\" : 3"},
      {"\"attack\"", "\t\"attack\" : -1,",
       "no \"attack\" figure was found (or it is -1). It must stand on one line with its value, "
       "for example \"attack\" : 3"},
      {"\"level\"", "\t\"levels\" : 1,",
       "no \"level\" figure was found (or it is -1). It must stand on one line with its value, for "
       "example \"level\" : 3"},
      {"\"hitPoints\"", "",
       "no \"hitPoints\" figure was found (or it is -1). It must stand on one line with its value, "
       "for example \"hitPoints\" : 3"},
      {"\"defense\"", "// \"defense\" : 5,",
       "no \"defense\" figure was found (or it is -1). It must stand on one line with its value, "
       "for example \"defense\" : 3"},
      // "max" without "min": both count as missing
      {"\"min\"", "",
       "no \"damage\" block with both its \"min\" and its \"max\" was found (or one of them is "
       "-1). Each must stand on one line with its value, for example \"max\" : 3"},
      {"\"max\"", "",
       "no \"damage\" block with both its \"min\" and its \"max\" was found (or one of them is "
       "-1). Each must stand on one line with its value, for example \"max\" : 3"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string bytes = Join(CreatureWith(c.key, c.replacement));
    const fs::path file = dir.Write("x.json", bytes);
    const RunResult result = RunCreatureFile(file, RunOptions{});
    EXPECT_EQ(ReasonOf(result), c.reason) << c.replacement;
    // The figures are judged after the backup is written, so a refused file keeps its bytes and a
    // backup with the same bytes stands beside it.
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), bytes);
  }
}

// Both "attack" and "defense" are missing, yet the reason names "defense" alone: it is tested
// before "attack", and the first gap ends the test.
TEST(CreatureRun, NamesTheFirstMissingFigureInTestOrder) {
  TempDir dir;
  std::vector<std::string> lines = CreatureWith("\"attack\"", "");
  lines = [&] {
    // clear() empties the line but leaves it in the list, so the lines after it keep their
    // numbers.
    for (std::string& line : lines)
      if (line.find("\"defense\"") != std::string::npos) line.clear();
    return lines;
  }();
  const fs::path file = dir.Write("x.json", Join(lines));
  EXPECT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})),
            "no \"defense\" figure was found (or it is -1). It must stand on one line with its "
            "value, for example \"defense\" : 3");
}

TEST(CreatureRun, SpeedIsOptionalAndOddLevelsPassTheTest) {
  // A missing "speed" does not refuse the file, unlike the figures above. Levels 0 and 8 must also
  // run through and return 0, because the test for missing figures does not judge whether a level
  // is sensible.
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
  // The second creature comes from its own vector because insert must not be given iterators into
  // the vector it is growing.
  lines.insert(lines.end(), second.begin(), second.end());
  const std::string bytes = Join(lines);
  const fs::path file = dir.Write("x.json", bytes);
  const RunResult result = RunCreatureFile(file, RunOptions{});
  EXPECT_EQ(ReasonOf(result),
            "the file holds more than one creature (\"hitPoints\" stands on lines 3 and 18) and "
            "they cannot be taken apart by lines: line 16: text after the object. Put each "
            "creature on lines of its own, or in a file of its own");
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_TRUE(fs::exists(dir.path() / "x.json_back"));
}

TEST(CreatureRun, AValueOnTheNextLineRaisesWithThePathAndLine) {
  TempDir dir;
  std::vector<std::string> lines = CreatureWith("\"attack\"", "\t\"attack\" :");
  lines.insert(lines.begin() + 4, "\t4,");
  const std::string bytes = Join(lines);
  const fs::path file = dir.Write("x.json", bytes);
  // The message names the key's line, not the one with the number, and quotes it without its
  // leading tab.
  EXPECT_THROW_MESSAGE(ProcessCreatureFile(file, false), RangeError,
                       file.string() +
                           ", line 4: no value follows the colon of \"attack\"; the value must "
                           "stand on the same line as its key, for example \"attack\" : 3\n"
                           "The line reads: \"attack\" :");
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), bytes);
}

// In a.json both "level" and "hitPoints" are unreadable, and the error must be the one for
// "level". In b.json "speed" shows that an optional figure must still be a whole number once it is
// present.
TEST(CreatureRun, ReadsLevelFirstAndSpeedRaisesToo) {
  TempDir dir;
  std::vector<std::string> lines = CreatureWith("\"level\"", "\t\"level\" : \"one\",");
  lines = [&] {
    for (std::string& line : lines)
      if (line.find("\"hitPoints\"") != std::string::npos) line = "\t\"hitPoints\" : 1.5,";
    return lines;
  }();
  const fs::path a = dir.Write("a.json", Join(lines));
  EXPECT_THROW_MESSAGE(
      ProcessCreatureFile(a, false), ConversionError,
      a.string() +
          ", line 2: the value of \"level\" must be a whole number, but it reads \"one\"\n"
          "The line reads: \"level\" : \"one\",");
  const fs::path b = dir.Write("b.json", Join(CreatureWith("\"speed\"", "\"speed\" : fast,")));
  EXPECT_THROW_MESSAGE(
      ProcessCreatureFile(b, false), ConversionError,
      b.string() +
          ", line 6: the value of \"speed\" must be a whole number, but it reads \"fast\"\n"
          "The line reads: \"speed\" : fast,");
}

TEST(CreatureRun, APathThatIsNoCreatureFileRaisesAndGetsNoBackup) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder.json");
  // An ASSERT, because without the pipe its case below would only meet a path that does not exist.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.json").c_str(), 0644), 0);
  struct Case {
    fs::path path;
    const char* message;
  };
  // The table only composes paths; huge.json is created after it, and gone.json is not created at
  // all.
  const Case cases[] = {
      {dir.path() / "gone.json",
       "the file does not exist (was it moved or deleted after it was selected?)"},
      {dir.path() / "folder.json", "this is a folder, not a creature file"},
      // a pipe would keep the batch waiting for ever; a device never ends
      {dir.path() / "pipe.json",
       "this is not a regular file (a pipe, a device or a socket), so it was not read"},
      {"/dev/zero",
       "this is not a regular file (a pipe, a device or a socket), so it was not read"},
      // far larger than any creature file (sparse, so it takes no disk space)
      {dir.path() / "huge.json",
       "the file is larger than 32 MB, far larger than any creature file, so it was not read; is "
       "it the right file?"},
  };
  // The single byte is stretched to 33 × 1048576 = 34603008 bytes, past the limit of 32 MB
  // (33554432 bytes).
  fs::resize_file(dir.Write("huge.json", "{"), 33u << 20);
  for (const Case& c : cases) {
    EXPECT_THROW_MESSAGE(ProcessCreatureFile(c.path, false), FileError,
                         c.path.string() + ": " + c.message);
    // BackupPath gives the name a run would write to, so this shows that the path was refused
    // before the backup step.
    EXPECT_FALSE(fs::exists(BackupPath(c.path))) << c.path;
  }
}

TEST(CreatureRun, ABackupThatCannotBeWrittenLeavesTheFileUntouched) {
  TempDir dir;
  const std::string bytes = Join(CreatureLines());
  const fs::path file = dir.Write("x.json", bytes);
  fs::create_directory(dir.path() / "x.json_back");  // a folder stands in its place
  // The error carries the backup's path, not the creature file's, because writing the backup is
  // the step that failed.
  EXPECT_THROW_MESSAGE(
      ProcessCreatureFile(file, false), FileError,
      BackupPath(file).string() + ": a folder stands where the file should be written");
  EXPECT_EQ(ReadBytes(file), bytes);
}

// Refused before its backup is written, so that an older, good backup survives.
TEST(CreatureRun, AnEmptyFileIsRefusedAndKeepsTheOldBackup) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", "");
  dir.Write("x.json_back", "a good backup");
  const RunResult result = RunCreatureFile(file, RunOptions{});
  EXPECT_EQ(ReasonOf(result), "the file is empty");
  EXPECT_EQ(ReadBytes(file), "");
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), "a good backup");
}

TEST(CreatureRun, ASecondRunBacksUpWhatTheFirstSaved) {
  TempDir dir;
  const fs::path file = dir.Write("x.json", Join(CreatureLines(), "\r\n"));
  ASSERT_EQ(ProcessCreatureFile(file, false), 0);
  // Read before the second run, which replaces the backup. The backup must then equal this text
  // and not the first original, so just one earlier state is kept.
  const std::string afterFirst = ReadBytes(file);
  ASSERT_EQ(ProcessCreatureFile(file, false), 0);
  EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), afterFirst);
}

}  // namespace
}  // namespace quilvex
