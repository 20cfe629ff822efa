// Sample sets built in a test, over columns the test owns, cut the way the
// point reader cuts its block (C, X, Y, then Z for 3D data). The set's own
// block stays null: the columns belong to the test's vector.
#pragma once

#include <cstddef>
#include <vector>

#include "scatgrd/samples.h"

namespace scatgrd_test {

struct Point {
  double x, y, z, c;
};

struct TestSamples {
  std::vector<double> block;
  scatgrd::SampleSet set;
};

inline TestSamples make_samples(int dimension, const std::vector<Point>& points) {
  TestSamples t;
  const int n = static_cast<int>(points.size());
  t.block.assign(static_cast<std::size_t>(dimension + 1) * static_cast<std::size_t>(n), 0.0);
  scatgrd::SampleSet& s = t.set;
  s.dimension = dimension;
  s.count = n;
  s.C = t.block.data();
  s.X = s.C + n;
  s.Y = s.X + n;
  s.Z = dimension == 3 ? s.Y + n : nullptr;
  for (int m = 0; m < n; ++m) {
    const Point& p = points[static_cast<std::size_t>(m)];
    s.X[m] = p.x;
    s.Y[m] = p.y;
    if (dimension == 3) s.Z[m] = p.z;
    s.C[m] = p.c;
  }
  return t;
}

}  // namespace scatgrd_test
