#include "sowgen/report.h"

#include <cstdarg>
#include <cstdlib>

namespace sowgen {

char text_buffer[kTextBufferSize];
RunFiles files;
void (*fatal_error_hook)(int code) = nullptr;

void console(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
}

void report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  vfprintf(stderr, format, args);
  if (files.log != nullptr) vfprintf(files.log, format, again);
  va_end(again);
  va_end(args);
}

void close_file(FILE*& file) {
  if (file != nullptr) fclose(file);
  file = nullptr;
}

namespace {

void close_all_files() {
  close_file(files.outline);
  close_file(files.grid);
  close_file(files.seeds);
  close_file(files.grq);
  close_file(files.log);
}

}  // namespace

void fatal_error(FatalError code, const char* format, ...) {
  fprintf(stderr, "\nFatal Error Code %li\n", static_cast<long>(code));
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fprintf(stderr, "\n");
  close_all_files();
  if (fatal_error_hook != nullptr) fatal_error_hook(code);
  exit(kFailureStatus);
}

void close_output_file(FILE*& file, FatalError code, const char* message) {
  // A full disk shows up only when the buffered tail is flushed.
  const bool write_failed = fflush(file) != 0 || ferror(file) != 0;
  const bool close_failed = fclose(file) != 0;
  file = nullptr;
  if (write_failed || close_failed) fatal_error(code, "%s", message);
}

}  // namespace sowgen
