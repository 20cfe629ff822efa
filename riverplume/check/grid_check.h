// check of a TB3 (or TB2) grid table: what sowgen's grid reader does with
// each line.
#pragma once

#include "riverplume/check/check_input.h"
#include "riverplume/check/findings.h"
#include "riverplume/expected.h"

namespace riverplume {

// sowgen reads its grid through a buffer of this many bytes.
constexpr std::size_t kGridLineBuffer = 256;

// Reads `in` as sowgen reads a TB3 table (pieces of at most 255 bytes, each
// a line; lines that start with '*' or a byte below 32 as a signed char
// skipped; count lines by "%li", nodes and values by "%lf", one a line) and
// says what it skips, misreads or stops at, and why. A TB2 table is read by
// the same rules without the Z axis. `dimension` (2 or 3) holds unless the
// label of the count line after the Y nodes says Nz or Nx*Ny.
Expected<CheckReport> check_grid(CheckedFile& in, int dimension);

}  // namespace riverplume
