// Sample sets built in a test, over columns the test owns, cut the way the
// point reader cuts its block (C, X, Y, then Z for 3D data). The set's own
// block stays null: the columns belong to the test's vector.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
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

// A sample set over columns cut from `block`, as the reader cuts its own,
// with room for `capacity` samples.
inline scatgrd::SampleSet columns_of(std::vector<double>& block, int dimension, int capacity) {
  scatgrd::SampleSet s;
  s.dimension = dimension;
  s.C = block.data();
  s.X = s.C + capacity;
  s.Y = s.X + capacity;
  s.Z = dimension == 3 ? s.Y + capacity : nullptr;
  return s;
}

// A file of any bytes, NULs included, rewound.
inline FILE* file_of_bytes(const std::string& bytes) {
  FILE* f = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  return f;
}

// A tally of the reader's notes as "COUNT from FIRST", for comparisons.
inline std::string tally_text(const scatgrd::LineTally& t) {
  return std::to_string(t.count) + " from " + std::to_string(t.first);
}

}  // namespace scatgrd_test
