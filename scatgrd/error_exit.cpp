/*
 * Ends a failed run: the message goes out first, then both shared files are closed, before the
 * hook or exit takes over.
 */
#include "scatgrd/error_exit.h"

#include <cstdarg>
#include <cstdlib>

namespace scatgrd {

FILE* g_point_file = nullptr;
FILE* g_output_file = nullptr;
void (*error_exit_hook)(int code) = nullptr;

namespace {
void close_if_open(FILE*& f) {
  if (f != nullptr) fclose(f);
  // Cleared so that a later run, after a hook has thrown, does not close it again.
  f = nullptr;
}
}  // namespace

void error_exit(ErrorCode code, const char* format, ...) {
  fprintf(stderr, "\nerror %i: ", code);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fprintf(stderr, "\n");
  close_if_open(g_point_file);
  close_if_open(g_output_file);
  if (error_exit_hook != nullptr) error_exit_hook(code);
  exit(kFailureStatus);
}

}  // namespace scatgrd
