#include "scatgrd/samples.h"

#include <cfloat>
#include <climits>
#include <cstdlib>

#include "scatgrd/error_exit.h"
#include "scatgrd/sample_scan.h"

namespace scatgrd {

namespace {
constexpr int kSamplesPerDimension = 3;  // at least 6 samples for 2D, 9 for 3D
constexpr long long kDominance = 3;      // one kind must outnumber the other 3 to 1

void widen_range(double v, double& lo, double& hi) {
  if (v < lo) lo = v;  // strict: a NaN never enters a range
  if (v > hi) hi = v;
}

// Dimension from the first pass, or 0 when neither kind of line dominates.
int decide_dimension(const LineCounts& n) {
  // long long: three times a line count may not fit in an int
  if (n.three_value > kDominance * n.four_value) return 2;
  if (n.four_value > kDominance * n.three_value) return 3;
  return 0;
}

void cut_columns(SampleSet& s) {
  s.C = s.block;
  s.X = s.C + s.count;
  s.Y = s.X + s.count;
  s.Z = s.dimension == 3 ? s.Y + s.count : nullptr;
}

void print_ranges(const SampleSet& s) {
  fprintf(stderr, "%lG<X<%lG\n", s.Xmin, s.Xmax);
  fprintf(stderr, "%lG<Y<%lG\n", s.Ymin, s.Ymax);
  if (s.dimension == 3) fprintf(stderr, "%lG<Z<%lG\n", s.Zmin, s.Zmax);
  fprintf(stderr, "%lG<C<%lG\n", s.Cmin, s.Cmax);
}
}  // namespace

int scan_sample_line(const char* line, double values[4]) {
  return sscanf(line, "%lf%*[, \t]%lf%*[, \t]%lf%*[, \t]%lf", &values[0], &values[1],
                &values[2], &values[3]);
}

LineCounts count_sample_lines(FILE* f, LineCounts n) {
  char line[kLineBuffer];
  while (fgets(line, kLineBuffer, f) != nullptr) {
    ++n.lines;
    const int found = count_sample_values(line);
    if (found == 3) ++n.three_value;
    if (found == 4) ++n.four_value;
  }
  return n;
}

long long store_samples(FILE* f, SampleSet& s, int capacity) {
  s.Xmin = s.Ymin = s.Zmin = s.Cmin = DBL_MAX;
  s.Xmax = s.Ymax = s.Zmax = s.Cmax = -DBL_MAX;
  s.count = 0;
  long long matching = 0;
  char line[kLineBuffer];
  double v[4];
  while (fgets(line, kLineBuffer, f) != nullptr) {
    if (scan_sample_values(line, v) != s.dimension + 1) continue;
    ++matching;
    if (s.count >= capacity) continue;  // the file grew: count on, store nothing
    const int m = s.count;
    s.X[m] = v[0];
    s.Y[m] = v[1];
    widen_range(v[0], s.Xmin, s.Xmax);
    widen_range(v[1], s.Ymin, s.Ymax);
    if (s.dimension == 3) {
      s.Z[m] = v[2];
      widen_range(v[2], s.Zmin, s.Zmax);
    }
    s.C[m] = v[s.dimension];
    widen_range(v[s.dimension], s.Cmin, s.Cmax);
    s.count = m + 1;
  }
  return matching;
}

int checked_sample_count(const LineCounts& n, int dimension) {
  const long long found = dimension == 2 ? n.three_value : n.four_value;
  fprintf(stderr, "%lli points found\n", found);
  const int least = kSamplesPerDimension * dimension;
  if (found < least) error_exit(kTooFewSamples, "less than %i points", least);
  if (found > INT_MAX) error_exit(kTooManySamples, "more than %i points", INT_MAX);
  return static_cast<int>(found);
}

SampleSet read_samples(const char* path) {
  fprintf(stderr, "reading data: %s\n", path);
  g_point_file = fopen(path, "r");
  if (g_point_file == nullptr) error_exit(kCannotOpenSamples, "can't open file");

  const LineCounts n = count_sample_lines(g_point_file);
  fprintf(stderr, "%lli lines read\n", n.lines);

  SampleSet s;
  s.dimension = decide_dimension(n);
  if (s.dimension == 2) {
    fprintf(stderr, "data is 2D (X,Y,C)\n");
  } else if (s.dimension == 3) {
    fprintf(stderr, "data is 3D (X,Y,Z,C)\n");
  } else {
    error_exit(kMixedDimension, "data is not consistently 2D (X,Y,C) or 3D (X,Y,Z,C)");
  }
  s.count = checked_sample_count(n, s.dimension);

  const size_t cells = static_cast<size_t>(s.dimension + 1) * static_cast<size_t>(s.count);
  s.block = static_cast<double*>(calloc(cells, sizeof(double)));
  if (s.block == nullptr) error_exit(kSampleMemory, "can't allocate memory");
  cut_columns(s);

  // A pipe cannot be rewound; its second pass would find nothing.
  if (fseek(g_point_file, 0L, SEEK_SET) != 0) {
    error_exit(kCannotRewindSamples, "can't rewind data file: it must be read twice");
  }
  const int capacity = s.count;
  const long long matching = store_samples(g_point_file, s, capacity);
  if (matching != capacity) {
    error_exit(kSamplesChanged, "data file changed while it was read (%i points found, then %lli)",
               capacity, matching);
  }
  fclose(g_point_file);
  g_point_file = nullptr;

  print_ranges(s);
  return s;
}

}  // namespace scatgrd
