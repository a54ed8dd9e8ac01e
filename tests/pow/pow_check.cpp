/*
 * Takes ExactPow through a list or a range of bases with one exponent and tallies the findings in
 * a PowCheck. Each call builds a Checker, which holds the exponent and the MPFR variables, and
 * hands it one base after another. Tallies of separate calls can be joined with Add and printed
 * with Describe.
 */
#include "tests/pow/pow_check.h"

#include <mpfr.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "values/exact_pow.h"

namespace quilvex::test {
namespace {

// powl's error allowed for, relative: 16 units of its last place, where glibc
// documents 1.
constexpr long double kScreenSlack = 0x1p-59L;

class Checker {
 public:
  explicit Checker(double exponent) : exponent_(exponent) {
    mpfr_inits2(64, base_, power_, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(exponentValue_, 53);
    mpfr_set_d(exponentValue_, exponent, MPFR_RNDN);
    // mpfr_pow rounds to its target's precision, so 53 bits gives the nearest double at once and
    // mpfr_get_d has nothing left to round; with 64 bits the power would be rounded twice.
    mpfr_set_prec(power_, 53);
  }
  ~Checker() { mpfr_clears(base_, power_, exponentValue_, static_cast<mpfr_ptr>(nullptr)); }
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;

  void Check(std::int32_t base, PowCheck& result) {
    ++result.checked;
    const double got = ExactPow(base, exponent_);
    // Taken before the screen, so that smallestMargin also covers the bases MPFR is not asked
    // about.
    const double margin = ExactPowMargin(base, exponent_);
    if (margin < result.smallestMargin) {
      result.smallestMargin = margin;
      result.smallestMarginBase = base;
    }
    if (Screened(base, got)) return;
    ++result.askedMpfr;
    mpfr_set_si(base_, base, MPFR_RNDN);
    mpfr_pow(power_, base_, exponentValue_, MPFR_RNDN);
    const double expected = mpfr_get_d(power_, MPFR_RNDN);
    if (std::memcmp(&got, &expected, sizeof got) == 0) return;
    ++result.wrong;
    if (result.firstWrong.size() < 10) {
      std::ostringstream line;
      line.precision(17);
      line << base << "^" << exponent_ << ": got " << got << ", MPFR " << expected;
      result.firstWrong.push_back(line.str());
    }
  }

 private:
  // True when powl shows the power inside the interval that rounds to got, farther
  // from both ends than powl can err.
  bool Screened(std::int32_t base, double got) const {
    const long double power = powl(static_cast<long double>(base), exponent_);
    int binary = 0;
    const double fraction = std::frexp(got, &binary);  // got = fraction × 2^binary
    // For got = 8, frexp gives 0.5 and 4, so place is 2^-49, the step above 8. The step below a
    // power of 2 is half that, so the interval runs from 8 - 2^-51 to 8 + 2^-50.
    const long double place = std::ldexp(1.0L, binary - 53);
    const long double below = fraction == 0.5 ? place / 2 : place;  // a power of 2
    // This comes to between 1/128 and 1/64 of place. A NaN on either side fails the comparisons
    // below, so MPFR decides.
    const long double slack = power * kScreenSlack;
    return power > got - below / 2 + slack && power < got + place / 2 - slack;
  }

  double exponent_;
  mpfr_t base_, power_, exponentValue_;
};

}  // namespace

void PowCheck::Add(const PowCheck& other) {
  checked += other.checked;
  askedMpfr += other.askedMpfr;
  wrong += other.wrong;
  for (const std::string& line : other.firstWrong) {
    if (firstWrong.size() < 10) firstWrong.push_back(line);
  }
  if (other.smallestMargin < smallestMargin) {
    smallestMargin = other.smallestMargin;
    smallestMarginBase = other.smallestMarginBase;
  }
}

PowCheck CheckExactPow(const std::vector<std::int32_t>& bases, double exponent) {
  Checker checker(exponent);
  PowCheck result;
  for (const std::int32_t base : bases) checker.Check(base, result);
  return result;
}

PowCheck CheckExactPowRange(std::int32_t first, std::int32_t last, double exponent) {
  Checker checker(exponent);
  PowCheck result;
  // The counter has 64 bits because last may be 2147483647, which a 32-bit counter could not step
  // past without overflow.
  for (std::int64_t base = first; base <= last; ++base) {
    checker.Check(static_cast<std::int32_t>(base), result);
  }
  return result;
}

std::string Describe(const PowCheck& check, double exponent) {
  std::ostringstream out;
  out << "exponent " << exponent << ": " << check.checked << " bases, " << check.askedMpfr
      << " asked of MPFR, " << check.wrong << " wrong; smallest margin " << check.smallestMargin
      << " of a last place (2^" << std::log2(check.smallestMargin) << "), at base "
      << check.smallestMarginBase;
  for (const std::string& line : check.firstWrong) out << "\n  " << line;
  return out.str();
}

}  // namespace quilvex::test
