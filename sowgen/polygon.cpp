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

Polygon read_polygon(FILE*& file) {
  double x = 0.0;
  double y = 0.0;
  long count = 0;
  while (next_vertex(file, x, y)) ++count;
  report("polygon: %li points\n", count);
  if (count < kMinVertices) fatal_error(kTooFewVertices, "less than 3 points in polygon");

  Polygon polygon;
  // The vertex count is held in 32 bits; more vertices than that cannot be held.
  if (count <= INT_MAX) {
    polygon.n = static_cast<int>(count);
    polygon.X = static_cast<double*>(calloc(polygon.n, sizeof(double)));
    polygon.Y = static_cast<double*>(calloc(polygon.n, sizeof(double)));
  }
  if (polygon.X == nullptr || polygon.Y == nullptr) {
    fatal_error(kOutlineMemory, "can't allocate memory");
  }

  rewind(file);
  for (int v = 0; v < polygon.n && next_vertex(file, x, y); ++v) {
    polygon.X[v] = x;
    polygon.Y[v] = y;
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
