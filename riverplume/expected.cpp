/*
 * Builds Failure values from a status and a printf-style message, which text_vprintf formats;
 * failure_at puts the file in front, and the line number too when it is above zero.
 */
#include "riverplume/expected.h"

#include <cstdarg>

#include "riverplume/text.h"

namespace riverplume {

Failure failure(Status status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Failure f{status, text_vprintf(format, args)};
  va_end(args);
  return f;
}

Failure failure_at(Status status, const std::string& file, long line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Failure f{status, file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                        text_vprintf(format, args)};
  va_end(args);
  return f;
}

}  // namespace riverplume
