// Reading a sowgen run for export: the outline (.p2d) whole, and the seed
// file (.sed) one seed at a time, so that ten million seeds take no more
// memory than one.
#pragma once

#include <string>
#include <vector>

#include "riverplume/draw/svg.h"
#include "riverplume/expected.h"
#include "riverplume/suite_files/line_file.h"

namespace riverplume {

// The vertices of an outline: every line of two numbers, in file order;
// other lines (a title, a comment) are passed over, as sowgen does.
// Fewer than 3 vertices, or one that is not finite, is a failure.
Expected<std::vector<Point>> read_outline_vertices(const std::string& path);

// One seed line: x y z in ft and the mass in ug ft3/l, as printed and as
// numbers (the Time column that follows is always 0 and is not kept).
struct SeedRow {
  std::string x_text, y_text, z_text, mass_text;
  double x = 0, y = 0, z = 0, mass = 0;
};

struct SeedStream {
  LineFile in;
  std::vector<std::string> notes;  // the comment lines read so far, without their '*'
};

Expected<SeedStream> open_seed_stream(const std::string& path);

// The next seed into `seed`: true for a seed, false at the end of the file.
// Comment lines ('*') go to the notes and blank lines are passed over; a
// seed line needs four finite numbers.
Expected<bool> next_seed(SeedStream& stream, SeedRow& seed);

}  // namespace riverplume
