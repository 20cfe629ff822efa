#include "scatgrd/samples.h"

#include <cfloat>
#include <climits>
#include <new>

#include "scatgrd/open_file.h"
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
  s.C = s.block.get();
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

Outcome<int> checked_sample_count(const LineCounts& n, int dimension) {
  const long long found = dimension == 2 ? n.three_value : n.four_value;
  fprintf(stderr, "%lli points found\n", found);
  const int least = kSamplesPerDimension * dimension;
  if (found < least) return Failure{kTooFewSamples, {least}};
  if (found > INT_MAX) return Failure{kTooManySamples, {INT_MAX}};
  return static_cast<int>(found);
}

Outcome<SampleSet> read_samples(const char* path) {
  fprintf(stderr, "reading data: %s\n", path);
  OpenFile file(fopen(path, "r"));
  if (file == nullptr) return Failure{kCannotOpenSamples, {}};

  const LineCounts n = count_sample_lines(file.get());
  fprintf(stderr, "%lli lines read\n", n.lines);

  SampleSet s;
  s.dimension = decide_dimension(n);
  if (s.dimension == 2) {
    fprintf(stderr, "data is 2D (X,Y,C)\n");
  } else if (s.dimension == 3) {
    fprintf(stderr, "data is 3D (X,Y,Z,C)\n");
  } else {
    return Failure{kMixedDimension, {}};
  }
  const Outcome<int> count = checked_sample_count(n, s.dimension);
  if (!count.ok()) return count.failure;
  s.count = count.value();

  // Zero-filled, and null rather than an exception when the memory is not there.
  const size_t cells = static_cast<size_t>(s.dimension + 1) * static_cast<size_t>(s.count);
  s.block.reset(new (std::nothrow) double[cells]());
  if (s.block == nullptr) return Failure{kSampleMemory, {}};
  cut_columns(s);

  // A pipe cannot be rewound; its second pass would find nothing.
  if (fseek(file.get(), 0L, SEEK_SET) != 0) return Failure{kCannotRewindSamples, {}};
  const int capacity = s.count;
  const long long matching = store_samples(file.get(), s, capacity);
  if (matching != capacity) return Failure{kSamplesChanged, {capacity, matching}};
  file.reset();

  print_ranges(s);
  return s;
}

}  // namespace scatgrd
