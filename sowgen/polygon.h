// The plan-view outline of the plume (.p2d file) and its geometry.
#pragma once

#include <vector>

#include "sowgen/expected.h"
#include "sowgen/report.h"

namespace sowgen {

// Closed implicitly: the last vertex joins the first. X and Y hold the
// same number of vertices, at least 3 in an outline that was read.
struct Polygon {
  std::vector<double> X;  // vertex x, ft, in file order
  std::vector<double> Y;  // vertex y, ft, in file order
};

// Reads every line of the outline that scans as "%lf %lf" as a vertex,
// reports "polygon: %li points\n" and closes the file. The file is read
// twice. Failures: kTooFewVertices (fewer than 3), kTooManyVertices (more
// than a 32-bit count holds), kOutlineMemory, kCannotRewindOutline (a pipe),
// kOutlineChanged (the second pass found another number of vertices); the
// file is then left open to its owner.
Expected<Polygon> read_polygon(File& file, const Output& out);

// The vertex count of the first pass as the outline holds it: 3 to
// 2,147,483,647, else kTooFewVertices or kTooManyVertices.
Expected<int> checked_vertex_count(long count);

// Even-odd rule with a ray from (x, y) towards increasing x: 1 inside, 0 outside.
int point_in_polygon(const Polygon& polygon, double x, double y);

// Sum over vertices V with previous vertex P of (V.x - P.x)*(P.y + V.y)*0.5:
// negative for counter-clockwise order, positive for clockwise.
double polygon_area(const Polygon& polygon);

}  // namespace sowgen
