#include "jetpath/stop.h"

#include <cstdarg>
#include <cstdlib>

namespace jetpath {

OpenFiles open_files;
void (*stop_hook)(int status) = nullptr;

namespace {

void close_if_open(std::FILE*& file) {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
}

}  // namespace

void stop_run(int status, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  close_if_open(open_files.plot);
  close_if_open(open_files.vel);
  close_if_open(open_files.bou);
  close_if_open(open_files.deck);
  std::fflush(stdout);
  if (stop_hook != nullptr) stop_hook(status);
  std::exit(status);
}

void close_output(std::FILE*& file, const char* name) {
  const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  if (!flushed || !closed) stop_run(kCannotWriteOutput, "can't write output file %s\n", name);
}

}  // namespace jetpath
