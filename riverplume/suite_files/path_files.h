// Reading the plume model's plot files: the boundary file (centre line and
// both edges), the velocity file (ambient and cross-section arrows) and the
// diffuser geometry file (the pipe's downstream half).
#pragma once

#include <string>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/point.h"

namespace riverplume {

// The velocity file starts with this many ambient rows, the last one at the
// water surface; cross-sections of this many rows follow.
constexpr int kAmbientRows = 10;
constexpr int kCrossSectionRows = 9;

struct BoundaryRow {
  Point left;    // the edge left of the direction of travel
  Point centre;
  Point right;
};

// An arrow in the velocity file: a point in ft and a velocity in fps.
struct Arrow {
  Point at;
  double u = 0;
  double v = 0;
};

struct PathFiles {
  std::vector<BoundaryRow> boundary;
  std::vector<Arrow> ambient;
  std::vector<Arrow> cross;  // kCrossSectionRows per cross-section
  std::vector<Point> pipe;
  double depth = 0;  // elevation of the water surface, from the tenth ambient row
};

// Reads the three files, in this order; the first fault gives its Failure,
// naming the file and line.
Expected<PathFiles> read_path_files(const std::string& boundary_path, const std::string& velocity_path,
                          const std::string& pipe_path);

}  // namespace riverplume
