// Large files and files with bytes no text editor would write: a run finishes,
// keeps every byte it does not rewrite, and explains an error in a message a
// person can read.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/creature_fixture.h"
#include "engine/file_run.h"
#include "text/creature_text.h"
#include "tests/support/large_creatures.h"
#include "tests/support/messages.h"
#include "tests/support/temp_dir.h"
#include "text/text_errors.h"
#include "tests/support/process_file.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CreatureLines;
using test::Join;
using test::ReadBytes;
using test::ReasonOf;
using test::TempDir;

// The line with the number after each "fightValue" and "aiValue" colon, and the
// blanks around it that a rewrite drops, blanked out.
std::string WithoutValues(const std::string& line) {
  static const std::regex value(R"re(("(fightValue|aiValue)"\s*:)\s*-?[0-9]+\s*)re");
  return std::regex_replace(line, value, "$1 #");
}

// Checks that after keeps every line and break of before, and that each line it
// changed held a value key and differs from before only in the values' numbers.
void ExpectOnlyValuesRewritten(const std::string& before, const std::string& after) {
  const CreatureText a = ParseCreatureText(before);
  const CreatureText b = ParseCreatureText(after);
  ASSERT_EQ(LineCount(a), LineCount(b));
  for (std::size_t i = 0; i < LineCount(a); ++i) {
    ASSERT_EQ(LineBreak(a, i), LineBreak(b, i)) << "line " << i + 1;
    const std::string old(LineAt(a, i));
    if (old == LineAt(b, i)) continue;
    EXPECT_TRUE(old.find("\"fightValue\"") != std::string::npos ||
                old.find("\"aiValue\"") != std::string::npos)
        << "line " << i + 1 << " changed: " << ShownInMessage(old);
    EXPECT_TRUE(WithoutValues(old) == WithoutValues(std::string(LineAt(b, i)))) << "line " << i + 1;
  }
}

TEST(OddFiles, NulBytesAndInvalidUtf8AreKeptByteForByte) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string line;  // put into a typical creature
  };
  const Case cases[] = {
      {"NUL bytes in a name", "\t\"name\" : \"drag\0on\0\","s},
      {"invalid UTF-8 in a name",
       "\t\"name\" : \"\xC3\x28 \xFF\xFE \xED\xA0\x80 \xF8\x88\x80\x80\x80\","s},
      {"a lone continuation byte on its own line", "\x80"s},
      {"control bytes", "\t\"x\" : \"\x01\x02\x1B[31m\x7F\","s},
      {"binary after a value's comma", "\t\"fightValue\" : 100, \"note\" : \"\0\xFF\","s},
      {"binary after a value that ends the object", "\t\"aiValue\" : 100 }, \0\xFF"s},
      {"a UTF-8 byte order mark inside the file", "\xEF\xBB\xBF\t\"y\" : 1,"s},
  };
  for (const Case& c : cases) {
    for (const char* eol : {"\n", "\r\n"}) {
      for (const bool balance : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (balance ? ", balanced" : ""));
        std::vector<std::string> lines = CreatureLines();
        lines.insert(lines.begin() + 1, c.line);
        // NUL bytes at the very start would make it binary data.
        lines.insert(lines.begin() + 1, "\t\"description\" : \"" + std::string(4096, 'd') + "\",");
        const std::string original = Join(lines, eol);
        TempDir dir;
        const fs::path file = dir.Write("x.json", original);
        ASSERT_EQ(ProcessCreatureFile(file, balance), 0);
        EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), original);
        if (!balance) ExpectOnlyValuesRewritten(original, ReadBytes(file));
      }
    }
  }
}

// The text as UTF-16: each byte of ASCII text with a NUL before or after it.
std::string Utf16(const std::string& text, bool bigEndian) {
  std::string wide;
  for (const char c : text) {
    if (bigEndian) wide += '\0';
    wide += c;
    if (!bigEndian) wide += '\0';
  }
  return wide;
}

TEST(OddFiles, Utf16AndBinaryFilesAreRefusedWithTheirReason) {
  using namespace std::string_literals;
  const std::string creature = Join(CreatureLines(), "\r\n");
  const std::string utf16 = "the file is UTF-16 text; save it as UTF-8";
  const std::string binary =
      "the file holds NUL bytes in its first 4 KB, so it is binary data, not a creature text; "
      "is it the right file?";
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"UTF-16 little-endian with its mark", "\xFF\xFE"s + Utf16(creature, false), utf16},
      {"UTF-16 big-endian with its mark", "\xFE\xFF"s + Utf16(creature, true), utf16},
      {"UTF-16 little-endian without a mark", Utf16(creature, false), utf16},
      {"UTF-16 big-endian without a mark", Utf16(creature, true), utf16},
      {"UTF-32 with its mark", "\xFF\xFE\0\0"s + Utf16(Utf16(creature, false), false),
       "the file is UTF-32 text; save it as UTF-8"},
      {"an image", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0"s + creature, binary},
      {"a creature with a NUL byte in its first line", "{\0\n"s + creature.substr(3), binary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", c.bytes);
    // Refused before the backup: an older, good one survives.
    dir.Write("x.json_back", "a good backup");
    EXPECT_EQ(ReasonOf(RunCreatureFile(file, RunOptions{})), c.reason);
    EXPECT_TRUE(ReadBytes(file) == c.bytes);
    EXPECT_EQ(ReadBytes(dir.path() / "x.json_back"), "a good backup");
  }
}

TEST(OddFiles, AnErrorOnABinaryLineGivesAReadableMessage) {
  std::vector<std::string> lines = CreatureLines();
  std::string junk = "\t\"attack\" : ";
  junk += std::string("\0\x01\xFF", 3);
  junk += std::string(1 << 20, 'j');
  lines[3] = junk;
  // Beyond the first kilobytes, where NUL bytes make a file binary data.
  lines.insert(lines.begin() + 1, "\t\"description\" : \"" + std::string(4096, 'd') + "\",");
  TempDir dir;
  const std::string original = Join(lines);
  const fs::path file = dir.Write("x.json", original);
  // Control bytes are shown escaped and the megabyte is cut short, in the
  // value and in the line quoted.
  EXPECT_THROW_MESSAGE(
      ProcessCreatureFile(file, false), ConversionError,
      file.string() +
          ", line 5: the value of \"attack\" must be a whole number, but it reads \"\xFF" +
          std::string(119, 'j') +
          " ... (1048457 more bytes)\"\n"
          "The line reads: \"attack\" : \\x00\\x01\xFF" +
          std::string(186, 'j') + " ... (1048390 more bytes)");
  try {
    ProcessCreatureFile(file, false);
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.place().lineText, junk);  // the place itself keeps every byte
  }
  EXPECT_EQ(ReadBytes(file), original);
}

TEST(LargeFiles, EachFinishesAndKeepsItsBytes) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"10 MB of ability blocks", test::ManyAbilityBlocks(10 * 1024 * 1024)},
      {"one 1 MB line", test::OneLongLine(1024 * 1024)},
      {"100000 lines with an ability key each", test::AbilityKeyOnEveryLine(100000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Write("x.json", c.bytes);
    ASSERT_EQ(ProcessCreatureFile(file, false), 0);
    EXPECT_TRUE(ReadBytes(dir.path() / "x.json_back") == c.bytes);
    ExpectOnlyValuesRewritten(c.bytes, ReadBytes(file));
  }
}

}  // namespace
}  // namespace quilvex
