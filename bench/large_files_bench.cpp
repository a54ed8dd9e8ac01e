// How long a run takes on large and odd creature files, in memory and through
// the disk. The aim is well under a second for each.
//   cmake -S . -B build/release -DQUILVEX_BUILD_BENCH=ON && cmake --build build/release -j4
//   build/release/bench/large_files_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/file_run.h"
#include "engine/text_run.h"
#include "engine/member_run.h"
#include "tests/support/large_creatures.h"
#include "text/creature_text.h"
#include "tests/reference/by_key.h"
#include "text/readers.h"
#include "text/writers.h"
#include "tests/support/process_file.h"

namespace {

using namespace quilvex;
namespace fs = std::filesystem;

// Builds all four texts on the first call and keeps them for the whole program, so the references
// handed out stay valid and later calls cost nothing. which must be 0 to 3.
const std::string& File(int which) {
  static const std::string files[] = {
      test::ManyAbilityBlocks(10 * 1024 * 1024),
      test::OneLongLine(1024 * 1024),
      test::AbilityKeyOnEveryLine(100000),
      // as many lines as 10 MB can hold, after a creature's figures
      test::ManyAbilityBlocks(0) + std::string(10 * 1024 * 1024, '\n'),
  };
  return files[which];
}

// In the order of the texts in File, as one index picks both the text and its label; a new text
// needs a name at the same place.
const char* kFileNames[] = {"10 MB of ability blocks", "one 1 MB line",
                            "100000 lines with an ability key each", "10 MB of empty lines"};

// Times parsing, running and joining together. The text is parsed anew in each iteration, so none
// starts from what the run before left in it.
void BM_RunInMemory(benchmark::State& state) {
  const std::string& bytes = File(static_cast<int>(state.range(0)));
  const bool balance = state.range(1) != 0;
  state.SetLabel(kFileNames[state.range(0)]);
  for (auto _ : state) {
    CreatureText text = ParseCreatureText(bytes);
    const RunResult result = RunCreatureText(text, balance);
    // Handing the results to DoNotOptimize keeps the compiler from dropping work whose outcome
    // nobody reads.
    benchmark::DoNotOptimize(result.refusal.has_value());
    benchmark::DoNotOptimize(JoinCreatureText(text));
  }
  // Turns the time into a throughput, which makes texts of different sizes comparable.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
// The product of both lists: each of the four texts without and with balance, eight benchmarks in
// all.
BENCHMARK(BM_RunInMemory)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"file", "balance"})
    ->Unit(benchmark::kMillisecond);

// The whole run with its backup and its save.
void BM_RunThroughTheDisk(benchmark::State& state) {
  const std::string& bytes = File(static_cast<int>(state.range(0)));
  state.SetLabel(kFileNames[state.range(0)]);
  std::string dir = (fs::temp_directory_path() / "quilvex-bench-XXXXXX").string();
  // mkdtemp writes the final name over the X characters in dir itself, so dir is the real folder
  // from here on.
  if (::mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const fs::path file = fs::path(dir) / "x.json";
  for (auto _ : state) {
    // The file is put back to the same bytes before each run, since the run may have saved over
    // it. The clock is stopped meanwhile, so only the run's own reading and writing count.
    state.PauseTiming();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    state.ResumeTiming();
    benchmark::DoNotOptimize(ProcessCreatureFile(file, false));
  }
  fs::remove_all(dir);
}
// DenseRange includes both ends, so this covers the four texts of File.
BENCHMARK(BM_RunThroughTheDisk)->DenseRange(0, 3)->ArgName("file")->Unit(benchmark::kMillisecond);

// The block readers and WriteMinMax where every line opens a block that runs to
// the end of the text.
void BM_ReadBlockValOnEveryLine(benchmark::State& state) {
  // The text with an ability key on every line. It is only read here, so one parse outside the
  // loop serves all iterations.
  const CreatureText text = ParseCreatureText(File(2));
  for (auto _ : state) {
    for (const char* name : test::kAbilityNames) {
      benchmark::DoNotOptimize(ReadBlockVal(text, "\"" + std::string(name) + "\""));
    }
  }
}
BENCHMARK(BM_ReadBlockValOnEveryLine)->Unit(benchmark::kMillisecond);

void BM_MinMaxOnEveryLine(benchmark::State& state) {
  const CreatureText original = ParseCreatureText(test::BlockKeyOnEveryLine("damage", 100000));
  for (auto _ : state) {
    // WriteMinMax changes the text, so each iteration works on a copy of the original. Making that
    // copy is part of the measured time.
    CreatureText text = original;
    std::int32_t max = 0;
    std::int32_t min = 0;
    benchmark::DoNotOptimize(ReadMinMax(text, "\"damage\"", max, min));
    WriteMinMax(text, "\"damage\"", 2, 5);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_MinMaxOnEveryLine)->Unit(benchmark::kMillisecond);

// A bonus table tests every one of its abilities with HasKey.
void BM_HasKeyFor82Abilities(benchmark::State& state) {
  // One iteration is 82 separate HasKey calls on the ability block text. Building each quoted key
  // is timed too, unlike in BM_HasKeysFor82Abilities, which has its keys ready before the loop.
  const CreatureText text = ParseCreatureText(File(0));
  for (auto _ : state) {
    for (int i = 0; i < 82; ++i) {
      benchmark::DoNotOptimize(HasKey(text, "\"ABILITY_NUMBER_" + std::to_string(i) + "\""));
    }
  }
}
BENCHMARK(BM_HasKeyFor82Abilities)->Unit(benchmark::kMillisecond);

void BM_HasKeysFor82Abilities(benchmark::State& state) {
  const CreatureText text = ParseCreatureText(File(0));
  std::vector<std::string> names;
  for (int i = 0; i < 82; ++i) names.push_back("\"ABILITY_NUMBER_" + std::to_string(i) + "\"");
  // The views point into the strings of names, which must therefore outlive keys and not change
  // once the views are made.
  const std::vector<std::string_view> keys(names.begin(), names.end());
  for (auto _ : state) benchmark::DoNotOptimize(HasKeys(text, keys));
}
BENCHMARK(BM_HasKeysFor82Abilities)->Unit(benchmark::kMillisecond);

// A mod's file of many creatures, each on lines of its own, against the same
// creatures each in a text of its own: the floor the member run is held to.
std::vector<std::string> CreatureMembers(std::size_t count) {
  std::vector<std::string> members;
  for (std::size_t i = 0; i < count; ++i) {
    // The figures vary with i so that the creatures differ: i = 7 gives n = 8 and level 7 % 7 + 1
    // = 1, with hitPoints 80, as a 0 is appended to n, and attack 8. The key holds i itself, so no
    // two members share a name.
    const std::string n = std::to_string(i % 50 + 1);
    members.push_back("\t\"creature" + std::to_string(i) + "\" : {\n\t\t\"level\" : " +
                      std::to_string(i % 7 + 1) + ",\n\t\t\"hitPoints\" : " + n +
                      "0,\n\t\t\"attack\" : " + n + ",\n\t\t\"defense\" : " + n +
                      ",\n\t\t\"speed\" : 6,\n\t\t\"damage\" : { \"min\" : 2, \"max\" : " + n +
                      " },\n\t\t\"abilities\" : { \"a\" : { \"type\" : \"POISON\", \"val\" : 20, "
                      "\"subtype\" : 0 } "
                      "},\n\t\t\"fightValue\" : 100,\n\t\t\"aiValue\" : 100\n\t}");
  }
  return members;
}

// Joins all members into one object and times its parse, run and join. Compare it with
// BM_SameCreaturesOneByOne at the same count: both handle the same creatures, so a gap that widens
// from 100 to 10000 shows a cost that grows with the size of the file.
void BM_ManyCreaturesInOneFile(benchmark::State& state) {
  const std::vector<std::string> members =
      CreatureMembers(static_cast<std::size_t>(state.range(0)));
  std::string bytes = "{\n";
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The last member takes no comma, which keeps the object valid JSON.
    bytes += members[i] + (i + 1 < members.size() ? ",\n" : "\n");
  }
  bytes += "}\n";
  for (auto _ : state) {
    CreatureText text = ParseCreatureText(bytes);
    const RunResult result = RunFileText(text, false);
    // A refused file would give a time for less work than intended, so the benchmark reports the
    // reason as an error instead.
    if (result.refusal) state.SkipWithError(result.refusal->reason.c_str());
    benchmark::DoNotOptimize(JoinCreatureText(text));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ManyCreaturesInOneFile)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Wraps each member in braces of its own before the clock starts. One iteration then goes through
// all of the files, so its time is for the whole set, not for one creature.
void BM_SameCreaturesOneByOne(benchmark::State& state) {
  std::vector<std::string> files;
  for (const std::string& member : CreatureMembers(static_cast<std::size_t>(state.range(0)))) {
    files.push_back("{\n" + member + "\n}\n");
  }
  for (auto _ : state) {
    for (const std::string& bytes : files) {
      CreatureText text = ParseCreatureText(bytes);
      benchmark::DoNotOptimize(RunFileText(text, false).refusal.has_value());
      benchmark::DoNotOptimize(JoinCreatureText(text));
    }
  }
}
BENCHMARK(BM_SameCreaturesOneByOne)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs the benchmarks registered above and takes the library's command line
// flags, such as a filter by name.
BENCHMARK_MAIN();
