// The first pass over a seed file for its picture: how many seed lines it
// holds, where some of them start, and the range of the seeds' elevations,
// without reading their other numbers. count_seeds reads the file in large
// blocks (a large file in pieces, on several threads), finds each line's
// words 16 bytes at a time and reads a plain elevation ("12.3457", "-0.5")
// from one 8-byte word, as an integer of units of 10^-7 ft, which it
// compares without a division.
// count_seeds_plain reads every line with read_line and every elevation with
// whole_number: the reference the fast pass is held to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "riverplume/expected.h"

namespace riverplume {

// Where a seed line starts in its file.
struct SeedMark {
  std::int64_t offset = 0;  // of its first byte
  long line = 0;            // its line number
  std::int64_t seed = 0;    // its index among the seed lines, from 0
};

// The most marks kept. The file is cut into cells of a power of two bytes,
// the smallest that makes at most this many cells of its size, and the first
// seed line that starts in a cell is marked: 6 MB of marks at most
// however large the file, and the marks do not depend on how the file was
// read, so that the file's parts can be counted at once and joined.
constexpr std::size_t kMaxSeedMarks = std::size_t{1} << 18;

// The count spreads a large file over at most this many threads, one for
// each kSeedBytesPerThread of it; a smaller file is read on the caller's.
constexpr unsigned kSeedCountThreads = 4;
constexpr std::int64_t kSeedBytesPerThread = std::int64_t{32} << 20;

struct SeedCount {
  std::int64_t total = 0;  // seed lines
  long lines = 0;          // every line of the file
  double z_min = 0;        // the seed lines' elevations: the lowest and the highest,
  double z_max = 0;        // each the first of its value in the file
  std::int64_t cell = 1;        // the cells' size in bytes, a power of two
  std::vector<SeedMark> marks;  // the first seed line of each cell that has one, in file order
};

// The size of the cells of a file of `size` bytes with at most `max_marks`
// marks: the smallest power of two c with c * max_marks >= size.
std::int64_t seed_cell_bytes(std::int64_t size, std::size_t max_marks);

// A seed line (seed_line_kind) needs at least four words, the third a
// finite number: else the failure of read_seed_row, at its line. Lines that
// are blank or comments are counted as lines only. The file's size when it
// is opened sets the cells. count_seeds reads the file in `parts` pieces at
// once, each from the start of a line (0: one for each kSeedBytesPerThread,
// at most kSeedCountThreads), and gives the count of the one pass of
// count_seeds_plain whatever the pieces.
Expected<SeedCount> count_seeds(const std::string& path, std::size_t max_marks = kMaxSeedMarks,
                                unsigned parts = 0);
Expected<SeedCount> count_seeds_plain(const std::string& path,
                                      std::size_t max_marks = kMaxSeedMarks);

}  // namespace riverplume
