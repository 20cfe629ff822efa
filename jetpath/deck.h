// The input deck: reading and checking it, the river averages, the
// conditions report and the discharge checks.
#pragma once

#include <cstdio>

#include "jetpath/stop.h"

namespace jetpath {

// The deck is read one line at a time into a buffer of this size, so one read
// takes at most 1023 characters; the rest of a longer line is the next line.
constexpr int kDeckLineSize = 1024;

// Reads the title, the river line, the discharge line, the counts and the
// ambient rows into `run` and `ambient`, echoing and checking as it goes, and
// gives back the first fault. Both start from their empty state, so every
// read of the same deck gives the same result.
[[nodiscard]] Outcome read_deck(std::FILE* deck);

// Uavg, Savg and Tavg, replacing the river flow when velocities are given.
void compute_river_averages();

// The river and discharge conditions and the ambient table.
void print_report();

// The first fault of the discharge geometry, the port area first.
[[nodiscard]] Outcome validate_discharge();

}  // namespace jetpath
