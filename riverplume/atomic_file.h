// Writing a result file so that a reader never sees half of it: the bytes
// go to a temporary file in the same folder, which is renamed once complete.
#pragma once

#include <string>

#include "riverplume/expected.h"

namespace riverplume {

// Writes `bytes` to `path` through a temporary file PATH.tmp-XXXXXX that is
// renamed to `path` once written and closed. On any failure the temporary
// file is removed, an earlier file at `path` stays as it was, and the
// failure is kCannotWrite.
Outcome write_file_atomically(const std::string& path, const std::string& bytes);

}  // namespace riverplume
