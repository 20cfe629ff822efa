// Plane geometry the views share: thinning a line to the picture's
// resolution, and cutting lines and areas at two horizontal levels (the
// river bed and the water surface).
#pragma once

#include <vector>

#include "riverplume/point.h"

namespace riverplume {

// The points of a line without those that lie within `tolerance` of the
// straight line from the last point kept to the next one; the first and the
// last point are always kept. Points that are not finite are left out.
std::vector<Point> thinned_line(const std::vector<Point>& points, double tolerance);

// The part of a closed polygon between y = lo and y = hi (lo < hi), as one
// polygon (Sutherland and Hodgman: cut by y >= lo, then by y <= hi); empty
// when none of it lies between.
std::vector<Point> polygon_between(const std::vector<Point>& polygon, double lo, double hi);

// A line cut where it crosses y = lo and y = hi: the pieces between the two
// levels in `inside`, the pieces beyond them in `outside`; each cut point
// ends one piece and starts the next.
struct BandPieces {
  std::vector<std::vector<Point>> inside;
  std::vector<std::vector<Point>> outside;
};
BandPieces line_by_band(const std::vector<Point>& line, double lo, double hi);

}  // namespace riverplume
