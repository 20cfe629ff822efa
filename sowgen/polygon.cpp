#include "sowgen/polygon.h"

#include <climits>
#include <cstdlib>

#include "sowgen/report.h"

namespace sowgen {

namespace {

constexpr long kMinVertices = 3;

// The next vertex line of the outline; other lines are passed over.
bool next_vertex(FILE* file, double& x, double& y) {
  while (fgets(text_buffer, kTextBufferSize, file) != nullptr) {
    if (sscanf(text_buffer, "%lf %lf", &x, &y) == 2) return true;
  }
  return false;
}

}  // namespace

int checked_vertex_count(long count) {
  if (count < kMinVertices) fatal_error(kTooFewVertices, "less than 3 points in polygon");
  // The count is counted in a long but held in 32 bits.
  if (count > INT_MAX) fatal_error(kTooManyVertices, "more than %i points in polygon", INT_MAX);
  return static_cast<int>(count);
}

Polygon read_polygon(FILE*& file) {
  double x = 0.0;
  double y = 0.0;
  long count = 0;
  while (next_vertex(file, x, y)) ++count;
  report("polygon: %li points\n", count);

  Polygon polygon;
  polygon.n = checked_vertex_count(count);
  polygon.X = static_cast<double*>(calloc(static_cast<size_t>(polygon.n), sizeof(double)));
  polygon.Y = static_cast<double*>(calloc(static_cast<size_t>(polygon.n), sizeof(double)));
  if (polygon.X == nullptr || polygon.Y == nullptr) {
    fatal_error(kOutlineMemory, "can't allocate memory");
  }

  // A pipe cannot be rewound, and a file that changed between the passes
  // would leave vertices unset: either would give a false outline.
  if (fseek(file, 0L, SEEK_SET) != 0) {
    fatal_error(kCannotRewindOutline, "can't rewind extent of plume file: it must be read twice");
  }
  long found = 0;
  for (; next_vertex(file, x, y); ++found) {
    if (found >= polygon.n) continue;  // the file grew: count on, store nothing
    polygon.X[found] = x;
    polygon.Y[found] = y;
  }
  if (found != count) {
    fatal_error(kOutlineChanged,
                "extent of plume file changed while it was read (%li points, then %li)", count,
                found);
  }
  close_file(file);
  return polygon;
}

// Crossings of the edges with the ray y = const, x' > x; the test for a
// crossing right of x is done without division so that it is exact in sign.
int point_in_polygon(const Polygon& polygon, double x, double y) {
  int crossings = 0;
  double px = polygon.X[polygon.n - 1];
  double py = polygon.Y[polygon.n - 1];
  for (int v = 0; v < polygon.n; ++v) {
    const double vx = polygon.X[v];
    const double vy = polygon.Y[v];
    if ((y < py) != (y < vy)) {
      if (px > x && vx > x) {
        ++crossings;
      } else if (py < vy) {
        if ((vx - px) * (y - py) > (vy - py) * (x - px)) ++crossings;
      } else if (py > vy) {
        if ((vx - px) * (y - py) < (vy - py) * (x - px)) ++crossings;
      }
    }
    px = vx;
    py = vy;
  }
  return crossings % 2;
}

// area = sum over V of (V.x - P.x)*(P.y + V.y)*0.5, P the vertex before V
double polygon_area(const Polygon& polygon) {
  double area = 0.0;
  double px = polygon.X[polygon.n - 1];
  double py = polygon.Y[polygon.n - 1];
  for (int v = 0; v < polygon.n; ++v) {
    const double vx = polygon.X[v];
    const double vy = polygon.Y[v];
    area += (vx - px) * (py + vy) * 0.5;
    px = vx;
    py = vy;
  }
  return area;
}

}  // namespace sowgen
