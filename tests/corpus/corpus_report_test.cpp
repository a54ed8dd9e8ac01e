// The value report of a dry run over every real file, against the files a real
// run then writes: each creature's computed values are the numbers that stand
// in its file afterwards, on the line the report names.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/corpus_manifest.h"
#include "tests/reference/by_key.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"
#include "text/creature_text.h"
#include "text/member_scan.h"
#include "text/readers.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;
using test::CorpusDir;
using test::CorpusFile;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

using Record = std::vector<std::string>;

// RFC 4180: fields in quotes may hold commas, quotes (doubled) and line breaks.
std::vector<Record> ParseCsv(const std::string& text) {
  std::vector<Record> records;
  Record record;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
    } else {
      field += c;
    }
  }
  return records;
}

// Runs the command line with options over files as a batch, and once more from
// the file after each one the batch stopped on; returns the report's records
// without their header.
std::vector<Record> RunAll(const std::vector<std::string>& options,
                           const std::vector<std::string>& files, const fs::path& report) {
  std::vector<Record> rows;
  std::size_t from = 0;
  while (from < files.size()) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--quiet", "--report", report.string()});
    args.insert(args.end(), files.begin() + static_cast<std::ptrdiff_t>(from), files.end());
    const auto run = RunCli(args);
    std::vector<Record> records = ParseCsv(ReadBytes(report));
    EXPECT_EQ(records.at(0).at(0), "file");
    records.erase(records.begin());
    rows.insert(rows.end(), records.begin(), records.end());
    if (run.exitCode != 2) break;
    EXPECT_EQ(records.back().at(9), "not reached") << run.err;
    std::size_t stopped = from;
    while (stopped < files.size() && files[stopped] != records.back().at(0)) ++stopped;
    EXPECT_LT(stopped, files.size()) << records.back().at(0);
    from = stopped + 1;
  }
  return rows;
}

// The lines of the creature a row names: its member of a file of several, else
// the whole file.
CreatureText CreatureOf(const std::string& bytes, const Record& row) {
  const CreatureText text = ParseCreatureText(bytes);
  const std::string stem = fs::path(row[0]).stem().string();
  if (row[2] == stem) return text;
  for (const Member& member : ScanMembers(text).members) {
    if (member.key != row[2]) continue;
    std::string lines;
    for (std::size_t i = member.firstLine; i <= member.lastLine; ++i) {
      lines += std::string(LineAt(text, i)) + "\n";
    }
    return ParseCreatureText(std::move(lines));
  }
  ADD_FAILURE() << "no member " << row[2] << " in " << row[0];
  return text;
}

TEST(CorpusReport, TheCsvsComputedValuesAreWhatARealRunWrites) {
  if (!fs::exists(CorpusDir() / "MANIFEST.tsv")) GTEST_SKIP() << "no corpus at " << CorpusDir();
  TempDir dir;
  std::vector<std::string> files;
  for (const CorpusFile& entry : test::ReadManifest()) {
    const std::string name =
        std::to_string(files.size()) + "-" + fs::path(entry.localPath).filename().string();
    files.push_back(test::CopyCorpusFile(entry, dir.path() / name).string());
  }
  ASSERT_GT(files.size(), 1000u);

  const std::vector<Record> dry = RunAll({"--dry-run"}, files, dir.path() / "dry.csv");
  const std::vector<Record> real = RunAll({}, files, dir.path() / "real.csv");
  ASSERT_EQ(real.size(), dry.size());
  std::map<std::string, int> statuses;
  int checked = 0;
  for (std::size_t r = 0; r < dry.size(); ++r) {
    const Record& row = dry[r];
    ASSERT_EQ(row.size(), 11u);
    SCOPED_TRACE(row[0] + " " + row[2]);
    ++statuses[row[9]];
    // The real run's report tells the same values, each written or not.
    const std::string status = row[9] == "would change" ? "changed" : row[9];
    EXPECT_EQ(real[r], (Record{row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7],
                               row[8], status, row[10]}));
    if (row[5].empty()) continue;
    const std::string bytes = ReadBytes(row[0]);
    const CreatureText creature = CreatureOf(bytes, row);
    if (!row[4].empty()) {
      EXPECT_EQ(std::to_string(ReadKeyValue(creature, "\"fightValue\"")), row[5]);
    }
    if (!row[6].empty()) {
      EXPECT_EQ(std::to_string(ReadKeyValue(creature, "\"aiValue\"")), row[7]);
      // The row's line is the "aiValue" line of the file.
      const CreatureText text = ParseCreatureText(bytes);
      const std::size_t line = std::stoul(row[1]);
      ASSERT_LE(line, LineCount(text));
      EXPECT_NE(LineAt(text, line - 1).find("\"aiValue\""), std::string_view::npos);
    }
    ++checked;
  }
  EXPECT_GT(checked, 900);
  for (const auto& [status, count] : statuses) std::cout << status << ": " << count << "\n";
}

}  // namespace
}  // namespace quilvex
