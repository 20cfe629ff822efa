// The plan-view outline of the plume (.p2d file) and its geometry.
#pragma once

#include <cstdio>

namespace sowgen {

// Closed implicitly: the last vertex joins the first.
struct Polygon {
  int n = 0;            // number of vertices, at least 3
  double* X = nullptr;  // vertex x, ft, in file order
  double* Y = nullptr;  // vertex y, ft, in file order
};

// Reads every line of the outline that scans as "%lf %lf" as a vertex,
// reports "polygon: %li points\n" and closes the file. The file is read
// twice. Errors: kTooFewVertices (fewer than 3), kTooManyVertices (more than
// a 32-bit count holds), kOutlineMemory, kCannotRewindOutline (a pipe),
// kOutlineChanged (the second pass found another number of vertices).
Polygon read_polygon(FILE*& file);

// The vertex count of the first pass as the outline holds it; stops with
// kTooFewVertices below 3 and kTooManyVertices above 2,147,483,647.
int checked_vertex_count(long count);

// Even-odd rule with a ray from (x, y) towards increasing x: 1 inside, 0 outside.
int point_in_polygon(const Polygon& polygon, double x, double y);

// Sum over vertices V with previous vertex P of (V.x - P.x)*(P.y + V.y)*0.5:
// negative for counter-clockwise order, positive for clockwise.
double polygon_area(const Polygon& polygon);

}  // namespace sowgen
