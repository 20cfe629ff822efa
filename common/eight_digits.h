// The value of eight ASCII digits held in one 64-bit word, for the number
// readers of scatgrd's samples and riverplume's seed files.
#pragma once

#include <cstdint>

namespace common {

// The value of the eight digit bytes of w, the first (the most significant)
// in the lowest byte; only the low four bits of each byte count.
// Neighbouring digits are joined in pairs, pairs into fours, fours into the
// eight: 10·a + b in each 16-bit lane, 100·ab + cd in each 32-bit lane,
// 10000·abcd + efgh in the word; no lane overflows into the next.
inline std::uint64_t eight_digits(std::uint64_t w) {
  w &= 0x0F0F0F0F0F0F0F0FULL;
  w = ((w * (10 * 256 + 1)) >> 8) & 0x00FF00FF00FF00FFULL;
  w = ((w * (100 * 65536 + 1)) >> 16) & 0x0000FFFF0000FFFFULL;
  return (w * (10000ULL << 32 | 1)) >> 32;
}

}  // namespace common
