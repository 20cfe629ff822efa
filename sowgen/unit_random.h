// The seed placement's random numbers: a linear congruential generator.
#pragma once

#include <cstdint>

namespace sowgen {

// The generator's state at the start of every seed pass, never reseeded
// during it, so equal inputs give equal seed files.
constexpr uint32_t kRandomStart = 1;

// state = state*214013 + 2531011 (mod 2^32); r = (state >> 16) & 32767;
// returns r / 32767, in [0, 1] with both ends included.
double unit_random(uint32_t& state);

}  // namespace sowgen
