// The first pass over a seed file for its picture: how many seed lines it
// holds, where every so many of them start, and the range of the seeds'
// elevations, without reading their other numbers. count_seeds reads the
// file in large blocks, finds each line's words 16 bytes at a time and
// reads a plain elevation ("12.3457", "-0.5") from one 8-byte word, as an
// integer of units of 10^-7 ft, which it compares without a division.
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
};

// The most marks kept: where every `stride`-th seed line starts, for the
// second pass to go straight to the chosen lines. 16 bytes each; past this
// count every other one is dropped and the stride doubles.
constexpr std::size_t kMaxSeedMarks = std::size_t{1} << 18;

struct SeedCount {
  std::int64_t total = 0;  // seed lines
  long lines = 0;          // every line of the file
  double z_min = 0;        // the seed lines' elevations: the lowest and the highest,
  double z_max = 0;        // each the first of its value in the file
  std::int64_t stride = 1;      // a power of two
  std::vector<SeedMark> marks;  // marks[k]: where seed line k * stride starts
  std::size_t max_marks = kMaxSeedMarks;
};

// A seed line (seed_line_kind) needs at least four words, the third a
// finite number: else the failure of read_seed_row, at its line. Lines that
// are blank or comments are counted as lines only. At most `max_marks`
// marks are kept (a power of two, 2 at least).
Expected<SeedCount> count_seeds(const std::string& path, std::size_t max_marks = kMaxSeedMarks);
Expected<SeedCount> count_seeds_plain(const std::string& path,
                                      std::size_t max_marks = kMaxSeedMarks);

}  // namespace riverplume
