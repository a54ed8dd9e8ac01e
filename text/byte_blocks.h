// Sixteen bytes compared with one character at once, for the walks that meet
// every quote and every line break of a text. Bit k of a mask stands for byte k
// of the block. Every x86-64 processor has SSE2, which compares the sixteen in
// one instruction; elsewhere two words of eight are compared by the word trick
// of byte_search.h and their marks gathered into bits.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/byte_search.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define QUILVEX_SSE2_BLOCKS 1
#endif

namespace quilvex {

inline constexpr std::size_t kBlockBytes = 16;
using BlockMask = std::uint32_t;

// Gathers the marks of BytesEqual (the high bit of each byte) into bits 0-7:
// byte k's mark, moved to bit 8k, is carried by the product to bit 56 + k.
inline std::uint32_t GatherMarks(std::uint64_t marks) {
  return static_cast<std::uint32_t>(((marks >> 7) * 0x0102040810204080ull) >> 56);
}

// The bytes of a block: two words, read as LoadWord reads them.
struct WordBlock {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
};

inline WordBlock LoadWordBlock(const char* p, std::size_t left) {
  return WordBlock{LoadWord(p, left), left > 8 ? LoadWord(p + 8, left - 8) : 0};
}

inline BlockMask MaskEqual(const WordBlock& block, char c) {
  return GatherMarks(BytesEqual(block.low, c)) | GatherMarks(BytesEqual(block.high, c)) << 8;
}

#if defined(QUILVEX_SSE2_BLOCKS)
struct VectorBlock {
  __m128i bytes;
};

// The sixteen bytes at p, or the `left` ones there when fewer, zero-filled.
inline VectorBlock LoadVectorBlock(const char* p, std::size_t left) {
  if (left >= kBlockBytes) return VectorBlock{_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
  alignas(16) char tail[kBlockBytes] = {};
  std::memcpy(tail, p, left);
  return VectorBlock{_mm_load_si128(reinterpret_cast<const __m128i*>(tail))};
}

inline BlockMask MaskEqual(const VectorBlock& block, char c) {
  return static_cast<BlockMask>(_mm_movemask_epi8(_mm_cmpeq_epi8(block.bytes, _mm_set1_epi8(c))));
}

using ByteBlock = VectorBlock;
inline ByteBlock LoadBlock(const char* p, std::size_t left) { return LoadVectorBlock(p, left); }
#else
using ByteBlock = WordBlock;
inline ByteBlock LoadBlock(const char* p, std::size_t left) { return LoadWordBlock(p, left); }
#endif

// How many bits of a block's mask are set: the processors this is built for
// need not have a counting instruction, and the library's count is a call.
inline std::size_t CountBits(BlockMask mask) {
  mask = mask - ((mask >> 1) & 0x55555555u);
  mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
  mask = (mask + (mask >> 4)) & 0x0F0F0F0Fu;
  return static_cast<std::size_t>((mask * 0x01010101u) >> 24);
}

// The byte of the lowest and of the highest set bit (mask not 0).
inline std::size_t FirstBit(BlockMask mask) { return static_cast<std::size_t>(std::countr_zero(mask)); }
inline std::size_t LastBit(BlockMask mask) {
  return 31 - static_cast<std::size_t>(std::countl_zero(mask));
}

}  // namespace quilvex
