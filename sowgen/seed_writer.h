// Lines of the seed file, written with fprintf. write_seed_line is the
// plain reference of the seed buffer (seed_buffer.h), which the seed pass
// uses instead: tests/sowgen/seed_buffer_test.cpp holds the buffer's bytes
// to this line's over many generated seeds.
#pragma once

#include <cstdio>

namespace sowgen {

// The four comment lines that open the seed file.
void write_seed_header(FILE* file);

// One seed: x, y, z in ft, its mass in µg·ft³/l and a Time column of 0.
void write_seed_line(FILE* file, double x, double y, double z, double mass);

}  // namespace sowgen
