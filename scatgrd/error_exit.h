// The interpolator's single fatal-error exit and the files it must close.
#pragma once

#include <cstdio>

#include "scatgrd/error_codes.h"

namespace scatgrd {

// Files the run holds open at the moment; error_exit closes whatever is set.
extern FILE* g_point_file;   // the sample file, during its two passes
extern FILE* g_output_file;  // the grid file being written

// When set, error_exit calls it with the code, after the message and the
// closing of the files, in place of ending the process; a caller that runs
// the reader many times in one process (a fuzz target) throws or jumps from
// it. Never set by the program itself.
extern void (*error_exit_hook)(int code);

// Writes "\nerror <code>: ", the formatted message and "\n" to standard
// error, closes every open file and ends the process with kFailureStatus.
[[noreturn]] void error_exit(ErrorCode code, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace scatgrd
