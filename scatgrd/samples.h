// The scattered samples and the reader of the point file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "scatgrd/outcome.h"

namespace scatgrd {

// How a sample block goes back: a large one to the system, whose pages it
// is, a small one to the heap.
struct BlockRelease {
  std::size_t mapped_bytes = 0;  // 0: taken with new[]
  void operator()(double* block) const;
};
using SampleBlock = std::unique_ptr<double[], BlockRelease>;

// Blocks of this size and more are taken from the system as fresh pages
// (where it has them: mmap), which come zero-filled: no pass over the memory
// to zero it (a quarter of a gigabyte for 1e7 2D samples), and no page is
// touched before the second pass stores into it. (Huge pages were measured
// and lost: the kernel compacts memory to find them.) Smaller blocks come
// from the heap, zero-filled by new[], where the sanitizers watch their
// bounds.
constexpr std::size_t kMappedBlockBytes = std::size_t{16} << 20;

// A zero-filled block of `cells` doubles; null when the memory is not there.
SampleBlock allocate_sample_block(std::size_t cells);

// Sample columns of one run. C, X, Y and Z are cut, in that order, from one
// zero-filled block of (dimension + 1) x count doubles; Z is null for 2D data.
// The reader's sets own their block; a set built over columns that someone
// else owns (a test's) leaves it null.
struct SampleSet {
  int dimension = 0;  // 2: lines of X, Y, C; 3: lines of X, Y, Z, C
  int count = 0;      // samples stored
  SampleBlock block;
  double* C = nullptr;
  double* X = nullptr;
  double* Y = nullptr;
  double* Z = nullptr;
  double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0, Zmin = 0, Zmax = 0, Cmin = 0, Cmax = 0;
};

// Size of the line buffer: longer lines are read as pieces of at most 127
// characters, each one counted and scanned as a line of its own.
constexpr int kLineBuffer = 128;

// Bytes the fast path reads from the file at a time (at least kLineBuffer;
// the tests take small blocks, so that many pieces lie across two).
constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// Scans one line for up to four values parted by commas, blanks or tabs;
// returns what sscanf returns (the number of values, or EOF).
int scan_sample_line(const char* line, double values[4]);

// What a line shows besides its values: the signs of a file written for
// another convention, with decimal commas, that the scan reads as other numbers.
struct LineShape {
  bool more_values = false;           // a fifth number follows the fourth value
  bool comma_between_digits = false;  // a lone comma with a digit on either side parts two values
  bool blank_separator = false;       // a blank or a tab is part of a separator between values
};

// scan_sample_line, which also finds the shape: the separators between the
// values read (up to four) and whether the format, were it one value longer,
// would read a fifth. The positions come from sscanf's %n.
int scan_sample_line(const char* line, double values[4], LineShape& shape);

// What the separator [end, next) between two values read adds to the shape;
// `end` follows the last character of a value, `next` is the first of the next.
inline void note_separator(const char* end, const char* next, LineShape& shape) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (next - end == 1 && *end == ',' && digit(end[-1]) && digit(*next)) {
    shape.comma_between_digits = true;
  }
  for (const char* c = end; c < next; ++c) {
    if (*c == ' ' || *c == '\t') shape.blank_separator = true;
  }
}

// How the lines are read: the fast way, which the program uses (the file in
// large blocks cut into the pieces fgets would give, scanned by the fast
// scanner), or the plain path it is held to (fgets and sscanf on every
// piece). Both give the same counts, values and notes.
enum class ScanPath { fast, plain };

// What the first pass over the file found. Counted in 64 bits: a file may
// hold more lines than an int can count. Lines are numbered by this count:
// the pieces of the file, from 1.
struct LineCounts {
  long long lines = 0;        // every line (piece) read
  long long three_value = 0;  // lines that gave exactly 3 values
  long long four_value = 0;   // lines that gave exactly 4 values
  // The first line that is not blank (nothing but blanks, tabs and line
  // ends), as read: its number and its bytes, NULs included. 0 and empty
  // while every line is blank.
  long long first_text_line = 0;
  std::string first_text;
};

// The first pass: counts the lines of `f` on from `n`.
LineCounts count_sample_lines(FILE* f, LineCounts n = {}, ScanPath scan = ScanPath::fast,
                              std::size_t block = kReadBlock);

// Some of the lines: how many, and the number of the first.
struct LineTally {
  long long count = 0;
  long long first = 0;  // 0 while count is 0
  void add(long long line) {
    if (count++ == 0) first = line;
  }
};

// What the second pass saw besides the samples it stored: the lines it
// skipped, and the lines that were not read as their writer meant them to
// be, as far as their text shows it.
struct ReadingNotes {
  long long lines = 0;     // every line (piece) read
  long long matching = 0;  // lines that gave dimension + 1 values: the samples
  LineTally skipped;       // the other lines
  LineTally more_values;   // samples whose line holds a fifth number
  LineTally long_lines;    // lines of the file, line end included, longer than a piece
  LineTally mixed_commas;  // samples with a lone comma between digits and a blank or tab separator
};

// The number of samples the first pass found for `dimension` (2 or 3),
// printed as "%lli points found"; fails with 82 for fewer than
// 3 x dimension and 83 for more than the sample count (an int) can hold.
Outcome<int> checked_sample_count(const LineCounts& n, int dimension);

// The second pass: stores the lines that give exactly dimension + 1 values,
// in file order, into the block of `samples` (never more than `capacity` of
// them), updates the ranges and sets samples.count to the number stored.
// Its notes count every such line (notes.matching, which may exceed
// capacity) and the lines of the notices.
ReadingNotes store_samples(FILE* f, SampleSet& samples, int capacity,
                           ScanPath scan = ScanPath::fast, std::size_t block = kReadBlock);

// The notices of the second pass, one line each and only those that occur:
// the lines skipped, the samples that held more numbers than were read, the
// lines read in pieces, and the samples that mix blanks or tabs with commas
// between digits. Empty for a clean file.
std::string reading_notices(const ReadingNotes& notes, int dimension);

// Reads the point file in two passes and returns the filled sample set, or
// the failure that stopped the reading (the file is closed either way). A
// file in which no line gives 3 or 4 values fails with 79 and its first
// non-blank line.
Outcome<SampleSet> read_samples(const char* path, ScanPath scan = ScanPath::fast);

}  // namespace scatgrd
