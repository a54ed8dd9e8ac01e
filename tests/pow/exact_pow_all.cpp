// Checks ExactPow against MPFR for every base from 1 to 2^31 - 1 with both
// exponents of the formula. Usage: exact_pow_all [THREADS]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/pow/pow_check.h"

// Splits the bases into chunks that worker threads claim from an atomic counter, and merges their
// counts under a mutex, one exponent after the other. It exits with 0 if both passes are complete
// and without a wrong result, 1 if not, and 64 for a thread count below 1, which includes text
// that atoi reads as 0.
int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 8;
  if (threads < 1) {
    std::fprintf(stderr, "usage: exact_pow_all [THREADS]\n");
    return 64;
  }
  // 64-bit, because the counter runs past the last base: after 512 chunks it stands at 2^31 + 1.
  constexpr std::int64_t kLast = 2147483647;
  constexpr std::int64_t kChunk = std::int64_t{1} << 22;
  bool allRight = true;
  for (const double exponent : {0.57, 0.67}) {
    std::atomic<std::int64_t> next{1};
    std::mutex mutex;
    quilvex::test::PowCheck total;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        for (;;) {
          const std::int64_t first = next.fetch_add(kChunk);
          if (first > kLast) return;
          const std::int64_t last = std::min(kLast, first + kChunk - 1);
          const auto part = quilvex::test::CheckExactPowRange(
              static_cast<std::int32_t>(first), static_cast<std::int32_t>(last), exponent);
          const std::lock_guard<std::mutex> lock(mutex);
          total.Add(part);
        }
      });
    }
    for (std::thread& worker : workers) worker.join();
    std::printf("%s\n", quilvex::test::Describe(total, exponent).c_str());
    std::fflush(stdout);
    // The count must match too, so a skipped range fails even with nothing wrong.
    allRight = allRight && total.wrong == 0 && total.checked == kLast;
  }
  return allRight ? 0 : 1;
}
