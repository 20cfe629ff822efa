// check of a sample file: what scatgrd's two passes do with each line.
#pragma once

#include "riverplume/check/check_input.h"
#include "riverplume/check/findings.h"
#include "riverplume/expected.h"

namespace riverplume {

// scatgrd reads its sample file through a buffer of this many bytes.
constexpr std::size_t kSampleLineBuffer = 128;

// Reads `in` as scatgrd reads a sample file (pieces of at most 127 bytes,
// each scanned with "%lf%*[, \t]%lf%*[, \t]%lf%*[, \t]%lf", the dimension
// rule, the sample count checks) and says, line by line, what it skips,
// cuts or misreads and why; the outcome names the data's dimension and the
// samples stored, or scatgrd's error.
Expected<CheckReport> check_samples(CheckedFile& in);

}  // namespace riverplume
