#include "sowgen/polygon.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <new>

namespace sowgen {

namespace {

constexpr long kMinVertices = 3;

// The next vertex line of the outline, read through the line buffer;
// other lines are passed over.
bool next_vertex(std::FILE* file, char (&line)[kTextBufferSize], double& x, double& y) {
  while (std::fgets(line, kTextBufferSize, file) != nullptr) {
    if (std::sscanf(line, "%lf %lf", &x, &y) == 2) return true;
  }
  return false;
}

}  // namespace

Expected<int> checked_vertex_count(long count) {
  if (count < kMinVertices) return failure(kTooFewVertices, "less than 3 points in polygon");
  // The count is counted in a long but held in 32 bits.
  if (count > INT_MAX) return failure(kTooManyVertices, "more than %i points in polygon", INT_MAX);
  return static_cast<int>(count);
}

Expected<Polygon> read_polygon(File& file, const Output& out) {
  char line[kTextBufferSize];
  double x = 0.0;
  double y = 0.0;
  long count = 0;
  while (next_vertex(file.get(), line, x, y)) ++count;
  report(out, "polygon: %li points\n", count);

  const Expected<int> n = checked_vertex_count(count);
  if (!n) return n.error();
  Polygon polygon;
  try {
    polygon.X.resize(static_cast<std::size_t>(*n));
    polygon.Y.resize(static_cast<std::size_t>(*n));
  } catch (const std::bad_alloc&) {
    return failure(kOutlineMemory, "can't allocate memory");
  }

  // A pipe cannot be rewound, and a file that changed between the passes
  // would leave vertices unset: either would give a false outline.
  if (std::fseek(file.get(), 0L, SEEK_SET) != 0) {
    return failure(kCannotRewindOutline, "can't rewind extent of plume file: it must be read twice");
  }
  long found = 0;
  for (; next_vertex(file.get(), line, x, y); ++found) {
    if (found >= *n) continue;  // the file grew: count on, store nothing
    polygon.X[static_cast<std::size_t>(found)] = x;
    polygon.Y[static_cast<std::size_t>(found)] = y;
  }
  if (found != count) {
    return failure(kOutlineChanged,
                   "extent of plume file changed while it was read (%li points, then %li)", count,
                   found);
  }
  file.reset();
  return polygon;
}

// Crossings of the edges with the ray y = const, x' > x; the test for a
// crossing right of x is done without division so that it is exact in sign.
int point_in_polygon(const Polygon& polygon, double x, double y) {
  const std::size_t n = polygon.X.size();
  int crossings = 0;
  double px = polygon.X[n - 1];
  double py = polygon.Y[n - 1];
  for (std::size_t v = 0; v < n; ++v) {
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
  const std::size_t n = polygon.X.size();
  double area = 0.0;
  double px = polygon.X[n - 1];
  double py = polygon.Y[n - 1];
  for (std::size_t v = 0; v < n; ++v) {
    const double vx = polygon.X[v];
    const double vy = polygon.Y[v];
    area += (vx - px) * (py + vy) * 0.5;
    px = vx;
    py = vy;
  }
  return area;
}

}  // namespace sowgen
