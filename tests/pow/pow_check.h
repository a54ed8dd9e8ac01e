// ExactPow checked against MPFR's correctly rounded pow. Each base is screened
// with the x87's powl, which errs by about one unit of its 64-bit last place; only
// where that cannot tell on which side of a rounding boundary the power lies is
// MPFR asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quilvex::test {

struct PowCheck {
  std::uint64_t checked = 0;
  std::uint64_t askedMpfr = 0;
  std::uint64_t wrong = 0;
  std::vector<std::string> firstWrong;  // "base^exponent: got X, MPFR Y" for the first few
  double smallestMargin = 1.0;          // ExactPowMargin's least value, in last places
  std::int32_t smallestMarginBase = 0;

  void Add(const PowCheck& other);
};

// Checks ExactPow(base, exponent) for every base of bases.
PowCheck CheckExactPow(const std::vector<std::int32_t>& bases, double exponent);

// Checks every base from first to last, both included.
PowCheck CheckExactPowRange(std::int32_t first, std::int32_t last, double exponent);

// One line: what was checked and what was found.
std::string Describe(const PowCheck& check, double exponent);

}  // namespace quilvex::test
