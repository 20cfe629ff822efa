// The scattered samples and the reader of the point file.
#pragma once

#include <cstdio>
#include <memory>

#include "scatgrd/outcome.h"

namespace scatgrd {

// Sample columns of one run. C, X, Y and Z are cut, in that order, from one
// zero-filled block of (dimension + 1) x count doubles; Z is null for 2D data.
// The reader's sets own their block; a set built over columns that someone
// else owns (a test's) leaves it null.
struct SampleSet {
  int dimension = 0;  // 2: lines of X, Y, C; 3: lines of X, Y, Z, C
  int count = 0;      // samples stored
  std::unique_ptr<double[]> block;
  double* C = nullptr;
  double* X = nullptr;
  double* Y = nullptr;
  double* Z = nullptr;
  double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0, Zmin = 0, Zmax = 0, Cmin = 0, Cmax = 0;
};

// Size of the line buffer: longer lines are read as pieces of at most 127
// characters, each one counted and scanned as a line of its own.
constexpr int kLineBuffer = 128;

// Scans one line for up to four values parted by commas, blanks or tabs;
// returns what sscanf returns (the number of values, or EOF).
int scan_sample_line(const char* line, double values[4]);

// What the first pass over the file found. Counted in 64 bits: a file may
// hold more lines than an int can count.
struct LineCounts {
  long long lines = 0;        // every line (piece) read
  long long three_value = 0;  // lines that gave exactly 3 values
  long long four_value = 0;   // lines that gave exactly 4 values
};

// The first pass: counts the lines of `f` on from `n`.
LineCounts count_sample_lines(FILE* f, LineCounts n = {});

// The number of samples the first pass found for `dimension` (2 or 3),
// printed as "%lli points found"; fails with 82 for fewer than
// 3 x dimension and 83 for more than the sample count (an int) can hold.
Outcome<int> checked_sample_count(const LineCounts& n, int dimension);

// The second pass: stores the lines that give exactly dimension + 1 values,
// in file order, into the block of `samples` (never more than `capacity` of
// them), updates the ranges and sets samples.count to the number stored.
// Returns the number of such lines in the file, which may exceed capacity.
long long store_samples(FILE* f, SampleSet& samples, int capacity);

// Reads the point file in two passes and returns the filled sample set, or
// the failure that stopped the reading (the file is closed either way).
Outcome<SampleSet> read_samples(const char* path);

}  // namespace scatgrd
