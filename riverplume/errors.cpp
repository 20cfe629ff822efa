#include "riverplume/errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace riverplume {

namespace {

std::string pending_output;

// The message after its prefix, the line end, and the exit.
[[noreturn]] __attribute__((format(printf, 2, 0))) void finish(Status status, const char* format,
                                                                va_list args) {
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  if (!pending_output.empty()) std::remove(pending_output.c_str());
  std::exit(static_cast<int>(status));
}

}  // namespace

void set_pending_output(const std::string& path) { pending_output = path; }

void fail(Status status, const char* format, ...) {
  std::fputs("riverplume: ", stderr);
  va_list args;
  va_start(args, format);
  finish(status, format, args);
}

void fail_at(Status status, const std::string& file, long line, const char* format, ...) {
  if (line > 0)
    std::fprintf(stderr, "riverplume: %s:%ld: ", file.c_str(), line);
  else
    std::fprintf(stderr, "riverplume: %s: ", file.c_str());
  va_list args;
  va_start(args, format);
  finish(status, format, args);
}

}  // namespace riverplume
