// The whole run of one typical creature file in memory: parse, read the figures,
// compute and rewrite the values, join the bytes again.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <variant>

#include "engine/run_keys.h"
#include "values/combat_formula.h"
#include "engine/text_run.h"
#include "text/creature_text.h"
#include "bench/typical_creature.h"

namespace {

void BM_RunTypicalCreatureInMemory(benchmark::State& state) {
  const std::string bytes = quilvex::bench::TypicalCreature(1);
  for (auto _ : state) {
    quilvex::CreatureText text = quilvex::ParseCreatureText(bytes);
    quilvex::KeyWalk walk = quilvex::WalkRunKeys(text);
    const quilvex::RunResult result = quilvex::RunCreatureText(text, false, walk);
    if (result.refusal) throw std::runtime_error("the typical creature was refused");
    std::string out = quilvex::JoinCreatureText(text);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_RunTypicalCreatureInMemory);

// The formula alone: two means over the reference field and two powers.
void BM_CombatValues(benchmark::State& state) {
  std::int32_t attack = 10;
  for (auto _ : state) {
    auto result = quilvex::CombatValues(attack, 9, 40, 3, 9, 0.0, 0.4);
    benchmark::DoNotOptimize(result);
    attack = attack == 60 ? 10 : attack + 1;
  }
}
BENCHMARK(BM_CombatValues);

}  // namespace

BENCHMARK_MAIN();
