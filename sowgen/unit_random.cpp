/*
 * Advances the caller's 32-bit state one step per draw and scales 15 of its bits to a fraction.
 */
#include "sowgen/unit_random.h"

namespace sowgen {

namespace {

constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;
constexpr uint32_t kDrawMask = 32767;
constexpr double kDrawMax = 32767.0;

}  // namespace

double unit_random(uint32_t& state) {
  state = state * kMultiplier + kIncrement;  // wraps modulo 2^32
  // State 1 steps to 2745024, so r is 41.
  const uint32_t r = (state >> 16) & kDrawMask;
  return r / kDrawMax;
}

}  // namespace sowgen
