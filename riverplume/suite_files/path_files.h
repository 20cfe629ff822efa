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
  // What the files hold when more than is kept was read: the boundary's
  // rows and cross-sections in the files, and the lowest and highest x and
  // y of every boundary row (the extent of the path, chosen rows or not).
  long boundary_rows = 0;
  long sections = 0;
  Point boundary_low;
  Point boundary_high;
};

// The most rows of the boundary file and cross-sections of the velocity
// file kept: a picture of 760 pixels shows no more, and a file of ten
// million rows keeps its picture and its memory small. jetpath writes at
// most 1001 boundary rows and fewer than 100 cross-sections.
constexpr long kMaxBoundaryRowsKept = 20'000;
constexpr long kMaxSectionsKept = 200;

// The rows of a boundary file: the first six numbers of each line that is
// not blank (what follows them is not read). The picture needs them finite;
// the export takes the nan and inf that a failing march prints
// (`finite` false).
Expected<std::vector<BoundaryRow>> read_boundary(const std::string& path, bool finite);

// The centre line of boundary rows: the middle point of each.
std::vector<Point> centre_line(const std::vector<BoundaryRow>& rows);

// Reads the three files, in this order; the first fault gives its Failure,
// naming the file and line. Every row is checked; of a file with more rows
// than the limits, the rows kept are chosen evenly through it (row n * T / K
// of T rows for n = 0, 1, ... K - 2, and the last), as are the
// cross-sections.
Expected<PathFiles> read_path_files(const std::string& boundary_path, const std::string& velocity_path,
                                    const std::string& pipe_path, long max_boundary_rows = kMaxBoundaryRowsKept,
                                    long max_sections = kMaxSectionsKept);

}  // namespace riverplume
