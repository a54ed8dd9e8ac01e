// The numeric chain of a creature (formula, bonuses, speed, truncation) computed
// in long double on the x87 and in the software extended type, on the same random
// creatures; prints how many times slower the software one is (the goal: 6).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/chain/value_chain.h"

namespace quilvex_x87 {
value_chain::Values ComputeValueChain(const value_chain::Creature& creature);
}
namespace quilvex_soft {
value_chain::Values ComputeValueChain(const value_chain::Creature& creature);
}

namespace {

const std::vector<value_chain::Creature>& Creatures() {
  static const std::vector<value_chain::Creature> creatures = [] {
    std::vector<value_chain::Creature> all;
    for (std::uint64_t n = 0; n < 4096; ++n) all.push_back(value_chain::RandomCreature(n));
    return all;
  }();
  return creatures;
}

template <value_chain::Values (*Compute)(const value_chain::Creature&)>
void BM_ValueChain(benchmark::State& state) {
  const auto& creatures = Creatures();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Compute(creatures[next]));
    next = (next + 1) % creatures.size();
  }
}
BENCHMARK(BM_ValueChain<quilvex_x87::ComputeValueChain>)->Name("ValueChain/LongDouble");
BENCHMARK(BM_ValueChain<quilvex_soft::ComputeValueChain>)->Name("ValueChain/SoftExtended");

// Keeps the processor time per creature of each run for the ratio at the end
// (processor time, so that a busy machine sways it less).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // One run's time, or with repetitions their median.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double x87 = reporter.Time("ValueChain/LongDouble");
  const double soft = reporter.Time("ValueChain/SoftExtended");
  if (x87 > 0 && soft > 0) {
    std::printf("software extended / long double per creature: %.2f (goal: at most 6)\n",
                soft / x87);
  }
  benchmark::Shutdown();
  return 0;
}
