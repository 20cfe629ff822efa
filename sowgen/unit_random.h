// The seed placement's random numbers: a linear congruential generator.
#pragma once

#include <cstdint>

namespace sowgen {

// 1 when the process starts and never reseeded, so equal inputs give
// equal seed files.
extern uint32_t random_state;

// state = state*214013 + 2531011 (mod 2^32); r = (state >> 16) & 32767;
// returns r / 32767, in [0, 1] with both ends included.
double unit_random();

}  // namespace sowgen
