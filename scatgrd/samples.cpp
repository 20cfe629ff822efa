#include "scatgrd/samples.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define SCATGRD_MAPPED_BLOCKS 1
#endif

#include "scatgrd/open_file.h"
#include "scatgrd/sample_pieces.h"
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

// fgets into `line` that also gives the length of the piece, NULs included
// (strlen stops at the first). The buffer is filled with line ends first:
// fgets writes the piece and a NUL after it, and a piece holds a line end
// only as its last byte. So the first line end in the buffer is either the
// piece's own last byte, with the NUL right after it, or the filler right
// after the piece's NUL; a piece that fills the buffer leaves none.
bool read_piece(FILE* f, char* line, size_t& length) {
  memset(line, '\n', kLineBuffer);
  if (fgets(line, kLineBuffer, f) == nullptr) return false;
  const void* found = memchr(line, '\n', kLineBuffer);
  if (found == nullptr) {
    length = kLineBuffer - 1;
  } else {
    const size_t at = static_cast<size_t>(static_cast<const char*>(found) - line);
    length = at + 1 < kLineBuffer && line[at + 1] == '\0' ? at + 1 : at - 1;
  }
  return true;
}

// Nothing but blanks, tabs and line ends (and the other white space).
bool is_blank(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') return false;
  }
  return true;
}

// What the first pass adds for one piece and the count of values it gave.
[[gnu::always_inline]] inline void count_piece(LineCounts& n, const char* piece, size_t length,
                                               int found) {
  ++n.lines;
  if (n.first_text_line == 0 && !is_blank(piece, length)) {
    n.first_text_line = n.lines;
    n.first_text.assign(piece, length);
  }
  if (found == 3) ++n.three_value;
  if (found == 4) ++n.four_value;
}

// The first pass through fgets and sscanf.
LineCounts count_lines_plain(FILE* f, LineCounts n) {
  char line[kLineBuffer];
  double values[4];
  size_t length = 0;
  while (read_piece(f, line, length)) count_piece(n, line, length, scan_sample_line(line, values));
  return n;
}

// sscanf on a piece of the reader's buffer alone, ended by a NUL for the
// moment (the byte after a piece is always in the buffer); with the shape
// when one is asked for.
int sscanf_piece(char* piece, size_t length, double values[4], LineShape* shape) {
  char* const after = piece + length;
  const char kept = *after;
  *after = '\0';
  const int found =
      shape != nullptr ? scan_sample_line(piece, values, *shape) : scan_sample_line(piece, values);
  *after = kept;
  return found;
}

// The first pass over the pieces cut from the reader's blocks.
LineCounts count_pieces(PieceReader& r, LineCounts n) {
  double values[4];
  while (char* piece = next_piece(r)) {
    PieceScan scan = count_piece_values(piece, piece_limit(r));
    const size_t length = end_piece(r, scan.stop);
    if (scan.found == kNeedsSscanf) scan.found = sscanf_piece(piece, length, values, nullptr);
    count_piece(n, piece, length, scan.found);
  }
  return n;
}

// Which pieces of the second pass belong to one line of the file.
struct LineTracker {
  bool goes_on = false;       // the last piece filled the buffer without a line end: its line goes on
  long long line_start = 0;   // the number of the first piece of the file's line
  bool counted_long = false;  // that line is among the long ones already
};

// What the second pass notes for every piece, whatever it holds: its number
// and, for the second piece of a line, the line as a long one.
[[gnu::always_inline]] inline void note_piece(ReadingNotes& notes, LineTracker& t,
                                              const char* piece, size_t length) {
  ++notes.lines;
  if (!t.goes_on) {
    t.line_start = notes.lines;
    t.counted_long = false;
  } else if (!t.counted_long) {
    notes.long_lines.add(t.line_start);
    t.counted_long = true;
  }
  t.goes_on = length == static_cast<size_t>(kLineBuffer - 1) && piece[length - 1] != '\n';
}

void start_ranges(SampleSet& s) {
  s.Xmin = s.Ymin = s.Zmin = s.Cmin = DBL_MAX;
  s.Xmax = s.Ymax = s.Zmax = s.Cmax = -DBL_MAX;
  s.count = 0;
}

// Keeps a piece that gave dimension + 1 values as the next sample (while the
// block has room), widens the ranges and counts what its shape shows; counts
// any other piece as skipped.
[[gnu::always_inline]] inline void keep_sample(ReadingNotes& notes, SampleSet& s, int capacity,
                                               int found, const double v[4],
                                               const LineShape& shape) {
  if (found != s.dimension + 1) {
    notes.skipped.add(notes.lines);
    return;
  }
  ++notes.matching;
  if (shape.more_values) notes.more_values.add(notes.lines);
  if (shape.comma_between_digits && shape.blank_separator) notes.mixed_commas.add(notes.lines);
  if (s.count >= capacity) return;  // the file grew: count on, store nothing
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

// The second pass through fgets and sscanf.
ReadingNotes store_lines_plain(FILE* f, SampleSet& s, int capacity) {
  start_ranges(s);
  ReadingNotes notes;
  LineTracker tracker;
  char line[kLineBuffer];
  double v[4];
  size_t length = 0;
  while (read_piece(f, line, length)) {
    LineShape shape;
    const int found = scan_sample_line(line, v, shape);
    note_piece(notes, tracker, line, length);
    keep_sample(notes, s, capacity, found, v, shape);
  }
  return notes;
}

// The second pass over the pieces cut from the reader's blocks.
ReadingNotes store_pieces(PieceReader& r, SampleSet& s, int capacity) {
  start_ranges(s);
  ReadingNotes notes;
  LineTracker tracker;
  double v[4];
  while (char* piece = next_piece(r)) {
    LineShape shape;
    PieceScan scan = scan_piece_values(piece, piece_limit(r), v, shape);
    const size_t length = end_piece(r, scan.stop);
    if (scan.found == kNeedsSscanf) scan.found = sscanf_piece(piece, length, v, &shape);
    note_piece(notes, tracker, piece, length);
    keep_sample(notes, s, capacity, scan.found, v, shape);
  }
  return notes;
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

int scan_sample_line(const char* line, double values[4], LineShape& shape) {
  shape = {};
  const int found = scan_sample_line(line, values);
  if (found < 2) return found;
  // The same format with the place of each value: start after the white space
  // that %lf skips (the blank directive skips the same), end after the value;
  // and a fifth value. Its values go to scratch, the values above stand.
  int start[5] = {-1, -1, -1, -1, -1}, end[5] = {-1, -1, -1, -1, -1};
  double v[5];
  const int more = sscanf(line,
                          " %n%lf%n%*[, \t] %n%lf%n%*[, \t] %n%lf%n%*[, \t] %n%lf%n%*[, \t] %lf",
                          &start[0], &v[0], &end[0], &start[1], &v[1], &end[1], &start[2], &v[2],
                          &end[2], &start[3], &v[3], &end[3], &v[4]);
  shape.more_values = found == 4 && more == 5;
  for (int k = 0; k + 1 < found; ++k) {
    if (end[k] < 1 || start[k + 1] < end[k]) continue;  // not reached: cannot happen
    note_separator(line + end[k], line + start[k + 1], shape);
  }
  return found;
}

void BlockRelease::operator()(double* block) const {
#if defined(SCATGRD_MAPPED_BLOCKS)
  if (mapped_bytes != 0) {
    munmap(block, mapped_bytes);
    return;
  }
#endif
  delete[] block;
}

SampleBlock allocate_sample_block(size_t cells) {
  if (cells > SIZE_MAX / sizeof(double)) return SampleBlock(nullptr);
  const size_t bytes = cells * sizeof(double);
#if defined(SCATGRD_MAPPED_BLOCKS)
  if (bytes >= kMappedBlockBytes) {
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return SampleBlock(nullptr);
    return SampleBlock(static_cast<double*>(pages), BlockRelease{bytes});
  }
#endif
  // zero-filled, and null rather than an exception when the memory is not there
  return SampleBlock(new (std::nothrow) double[cells]());
}

LineCounts count_sample_lines(FILE* f, LineCounts n, ScanPath scan, size_t block) {
  if (scan == ScanPath::fast) {
    PieceReader r = piece_reader(f, block);
    if (r.buffer != nullptr) return count_pieces(r, n);  // else the plain path, which needs none
  }
  return count_lines_plain(f, n);
}

ReadingNotes store_samples(FILE* f, SampleSet& s, int capacity, ScanPath scan, size_t block) {
  if (scan == ScanPath::fast) {
    PieceReader r = piece_reader(f, block);
    if (r.buffer != nullptr) return store_pieces(r, s, capacity);
  }
  return store_lines_plain(f, s, capacity);
}

std::string reading_notices(const ReadingNotes& n, int dimension) {
  std::string text;
  char line[256];
  if (n.skipped.count > 0) {
    snprintf(line, sizeof line, "skipped %lli of %lli lines (not %s); the first is line %lli\n",
             n.skipped.count, n.lines, dimension == 3 ? "X,Y,Z,C" : "X,Y,C", n.skipped.first);
    text += line;
  }
  if (n.more_values.count > 0) {
    snprintf(line, sizeof line,
             "%lli lines hold more than %i numbers and only the first %i were read (decimal "
             "commas?); the first is line %lli\n",
             n.more_values.count, dimension + 1, dimension + 1, n.more_values.first);
    text += line;
  }
  if (n.long_lines.count > 0) {
    snprintf(line, sizeof line,
             "%lli lines were longer than %i characters and were read in pieces; the first is "
             "line %lli\n",
             n.long_lines.count, kLineBuffer - 1, n.long_lines.first);
    text += line;
  }
  if (n.mixed_commas.count > 0) {
    snprintf(line, sizeof line,
             "%lli lines mix tabs or blanks with commas between digits (decimal commas?); the "
             "first is line %lli\n",
             n.mixed_commas.count, n.mixed_commas.first);
    text += line;
  }
  return text;
}

Outcome<int> checked_sample_count(const LineCounts& n, int dimension) {
  const long long found = dimension == 2 ? n.three_value : n.four_value;
  fprintf(stderr, "%lli points found\n", found);
  const int least = kSamplesPerDimension * dimension;
  if (found < least) return Failure{kTooFewSamples, {least}};
  if (found > INT_MAX) return Failure{kTooManySamples, {INT_MAX}};
  return static_cast<int>(found);
}

Outcome<SampleSet> read_samples(const char* path, ScanPath scan) {
  fprintf(stderr, "reading data: %s\n", path);
  OpenFile file(fopen(path, "r"));
  if (file == nullptr) return Failure{kCannotOpenSamples, {}};

  const LineCounts n = count_sample_lines(file.get(), {}, scan);
  fprintf(stderr, "%lli lines read\n", n.lines);

  SampleSet s;
  s.dimension = decide_dimension(n);
  if (s.dimension == 2) {
    fprintf(stderr, "data is 2D (X,Y,C)\n");
  } else if (s.dimension == 3) {
    fprintf(stderr, "data is 3D (X,Y,Z,C)\n");
  } else if (n.three_value == 0 && n.four_value == 0) {
    // nothing to go by: the failure shows what the file holds instead
    return Failure{kMixedDimension, {n.lines, n.first_text_line}, n.first_text};
  } else {
    return Failure{kMixedDimension, {}};
  }
  const Outcome<int> count = checked_sample_count(n, s.dimension);
  if (!count.ok()) return count.failure;
  s.count = count.value();

  // zero-filled; null when the memory is not there
  const size_t cells = static_cast<size_t>(s.dimension + 1) * static_cast<size_t>(s.count);
  s.block = allocate_sample_block(cells);
  if (s.block == nullptr) return Failure{kSampleMemory, {}};
  cut_columns(s);

  // A pipe cannot be rewound; its second pass would find nothing.
  if (fseek(file.get(), 0L, SEEK_SET) != 0) return Failure{kCannotRewindSamples, {}};
  const int capacity = s.count;
  const ReadingNotes notes = store_samples(file.get(), s, capacity, scan);
  if (notes.matching != capacity) return Failure{kSamplesChanged, {capacity, notes.matching}};
  file.reset();

  // what the second pass skipped and what it may have misread, before the ranges it found
  fputs(reading_notices(notes, s.dimension).c_str(), stderr);
  print_ranges(s);
  return s;
}

}  // namespace scatgrd
