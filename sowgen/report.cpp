/*
 * Formats a run's messages and opens and closes its files. Failures are returned as a code with
 * finished text, while console and log lines are printed at once.
 */
#include "sowgen/report.h"

#include <cstdarg>
#include <string>
#include <utility>

#include "common/text_printf.h"

namespace sowgen {

Failure failure(FatalError code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = common::text_vprintf(format, args);
  va_end(args);
  return Failure{code, std::move(message)};
}

void to_console(const Output& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(out.console, format, args);
  va_end(args);
}

void report(const Output& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vfprintf uses up args, so the log needs its own copy.
  va_copy(again, args);
  std::vfprintf(out.console, format, args);
  if (out.log != nullptr) std::vfprintf(out.log, format, again);
  va_end(again);
  va_end(args);
}

File open_file(const char* name, const char* mode) { return File(std::fopen(name, mode)); }

Outcome close_output_file(File& file, FatalError code, const char* message) {
  // Released first, so that File's deleter cannot close the stream a second time.
  std::FILE* const open = file.release();
  // ferror also catches writes that failed before this flush.
  const bool write_failed = std::fflush(open) != 0 || std::ferror(open) != 0;
  const bool close_failed = std::fclose(open) != 0;
  if (write_failed || close_failed) return failure(code, "%s", message);
  return Done{};
}

}  // namespace sowgen
