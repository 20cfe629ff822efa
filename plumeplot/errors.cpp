/*
 * Ends the program on an error: the message goes to stderr, the registered output file is removed
 * and the process exits with the given status. Both failure functions finish through the same
 * cleanup, which knows only the path registered last.
 */
#include "plumeplot/errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace plumeplot {

namespace {

std::string pending_output;

[[noreturn]] void finish(Status status) {
  if (!pending_output.empty()) std::remove(pending_output.c_str());
  std::exit(static_cast<int>(status));
}

}  // namespace

void set_pending_output(const std::string& path) { pending_output = path; }

void fail(Status status, const char* format, ...) {
  std::fputs("plumeplot: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  finish(status);
}

void fail_at(Status status, const std::string& file, long line, const char* format, ...) {
  // A line number of zero or less means that only the file is named.
  if (line > 0)
    std::fprintf(stderr, "plumeplot: %s:%ld: ", file.c_str(), line);
  else
    std::fprintf(stderr, "plumeplot: %s: ", file.c_str());
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  finish(status);
}

}  // namespace plumeplot
