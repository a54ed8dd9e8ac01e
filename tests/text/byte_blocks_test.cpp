#include "text/byte_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quilvex {
namespace {

// The mask as defined: bit k where byte k of the first `left` (at most 16) equals c.
BlockMask MaskByBytes(const char* p, std::size_t left, char c) {
  BlockMask mask = 0;
  for (std::size_t k = 0; k < left && k < kBlockBytes; ++k) mask |= (p[k] == c ? 1u : 0u) << k;
  return mask;
}

TEST(ByteBlocks, MarkEveryEqualByteAndNothingPastTheEnd) {
  // Bytes near the ones searched for, and every high byte, where a borrow
  // between the bytes of a word would show.
  const std::string alphabet = std::string("\"\n\r!#\x0b\x0c\x7f\x80\x81\xa2\xff\0\x01", 14);
  std::mt19937 random(7);
  std::string bytes(kBlockBytes, ' ');
  for (int round = 0; round < 20000; ++round) {
    for (char& byte : bytes) byte = alphabet[random() % alphabet.size()];
    const std::size_t left = 1 + random() % kBlockBytes;
    // The last block of a text: nothing past `left` is read (the sanitizers
    // watch the end of this copy) or marked.
    const std::vector<char> tail(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(left));
    for (const char c : {'"', '\n', '\r', '\x80', '\xff'}) {
      const BlockMask expected = MaskByBytes(bytes.data(), left, c);
      ASSERT_EQ(MaskEqual(LoadWordBlock(tail.data(), left), c), expected)
          << "round " << round << ", left " << left << ", byte " << int(c);
      ASSERT_EQ(MaskEqual(LoadBlock(tail.data(), left), c), expected)
          << "round " << round << ", left " << left << ", byte " << int(c);
      ASSERT_EQ(CountBits(expected), static_cast<std::size_t>(std::popcount(expected)));
      if (expected != 0) {
        ASSERT_EQ(FirstBit(expected), static_cast<std::size_t>(std::countr_zero(expected)));
        ASSERT_EQ(LastBit(expected), 31u - static_cast<std::size_t>(std::countl_zero(expected)));
      }
    }
  }
}

}  // namespace
}  // namespace quilvex
