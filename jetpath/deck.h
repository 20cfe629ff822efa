// The input deck: reading and checking it, the river averages, the
// conditions report and the discharge checks.
#pragma once

#include <cstdio>

namespace jetpath {

// The deck is read one line at a time into a buffer of this size, so one read
// takes at most 1023 characters; the rest of a longer line is the next line.
constexpr int kDeckLineSize = 1024;

// Reads the title, the river line, the discharge line, the counts and the
// ambient rows into `run` and `ambient`, echoing and checking as it goes.
// Stops the run at the first fault.
void read_deck(std::FILE* deck);

// Uavg, Savg and Tavg, replacing the river flow when velocities are given.
void compute_river_averages();

// The river and discharge conditions and the ambient table.
void print_report();

// Stops the run on invalid discharge geometry, the port area first.
void validate_discharge();

}  // namespace jetpath
