// The extended format is computed on the x87 unit, whose control word also
// decides how far each result is rounded. A library loaded into the process (on
// Windows some DLLs do this) may have set it to 53-bit precision, and then every
// extended result would be rounded as a double and the integers would change.
// While an X87Precision lives, the unit computes with the 64-bit significand and
// rounds to nearest; the caller's control word comes back when it ends.
#pragma once

#include <cstdint>

namespace quilvex {

#if defined(__i386__) || defined(__x86_64__)

inline std::uint16_t X87ControlWord() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word) : : "memory");
  return word;
}

inline void SetX87ControlWord(std::uint16_t word) {
  __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
}

// Bits 8 and 9 choose the precision (11: 64-bit significand), bits 10 and 11 the
// rounding (00: to nearest).
inline constexpr std::uint16_t kX87PrecisionBits = 0x0300;
inline constexpr std::uint16_t kX87RoundingBits = 0x0C00;

class X87Precision {
 public:
  X87Precision() : saved_(X87ControlWord()) {
    SetX87ControlWord(static_cast<std::uint16_t>(
        (saved_ & ~(kX87PrecisionBits | kX87RoundingBits)) | kX87PrecisionBits));
  }
  ~X87Precision() { SetX87ControlWord(saved_); }
  X87Precision(const X87Precision&) = delete;
  X87Precision& operator=(const X87Precision&) = delete;

 private:
  std::uint16_t saved_;
};

#else

// Without an x87 unit there is no control word that could change the results.
class X87Precision {};

#endif

}  // namespace quilvex
