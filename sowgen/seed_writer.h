// Lines of the seed file.
#pragma once

#include <cstdio>

namespace sowgen {

// The four comment lines that open the seed file.
void write_seed_header(FILE* file);

// One seed: x, y, z in ft, its mass in µg·ft³/l and a Time column of 0.
void write_seed_line(FILE* file, double x, double y, double z, double mass);

}  // namespace sowgen
